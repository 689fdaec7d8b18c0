// The slender systems the time-domain federate exports (positioning elements, couplings,
// distributed-element groups, general-line systems) and the positioning elements another
// federate controls.
#include "programs/ruvota/federate/federate_slender.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cosim/kav_federation.h"
#include "cosim/visualisation_model.h"
#include "cosim/visualisation_shapes.h"
#include "forces/positioning_force.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "frame/coupling_kinds.h"
#include "frame/coupling_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "lines/general_line_model.h"
#include "lines/line_profile.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/federate/federate_startup.h"
#include "programs/ruvota/federate/time_domain_federate.h"

namespace vork {

FederateSlender& federate_slender() { return rt().state<FederateSlender>(); }
PositioningControls& positioning_controls() { return rt().state<PositioningControls>(); }

void FederateSlender::raise(const SlenderCounts& c) {
  max_lines = std::max(max_lines, c.lines);
  max_segments = std::max(max_segments, c.segments);
  max_elements = std::max(max_elements, c.elements);
  max_nodes = std::max(max_nodes, c.nodes);
}

CatenaryLineCounts catenary_line_counts(const int32_t* kint, bool profiles) {
  CatenaryLineCounts c;
  const CatenaryLineRecord<const int32_t> line =
      catenary_line(kint, static_cast<const float*>(nullptr));
  c.kind = line[kLineType];
  if (c.kind == kDirectInputLine || !profiles) return c;
  if (line.profile_switch() != 1) return c;
  c.segments = line.segments();
  c.profile_elements = line.profile_elements();
  return c;
}

namespace {
// The identifiers of coupling points and positioning elements.
constexpr int32_t kIdentifierNamespace = 19;
bool is_catenary(int32_t type) { return type >= kFirstCatenaryType && type <= kLastCatenaryType; }
// The word of a positioning element's export flag by element type: force-elongation (and
// docking cone) and fender 9, catenary lines 8, bumper 6.
int32_t element_export_word(int32_t type) {
  if (type == kForceElongation || type == kFender) return 9;
  if (is_catenary(type)) return kLineHlaFlag;
  return type == kBumper ? 6 : 0;
}
// Word 6 of a force-elongation element: 4 for a docking cone.
constexpr int32_t kElementVariantWord = 6;
// The hook states of a line end that leave it without a line to draw: free, or hooked but not
// yet confirmed.
bool end_free(int32_t state) { return state == 0 || state == 1; }

std::string text_at(const FederateModel& m, int64_t word) {
  std::string s(120, ' ');
  UNPACK_TEXT_WORDS(FStr(s), m.arrays().ints(kTextArray) + (word - 1), kTextLineWords);
  return s;
}

// Positioning element k of body ib: its integer and real records.
ItemRecords element(const FederateModel& m, int32_t ib, int32_t k) {
  const KeyData<const int32_t> y = m.key();
  const BodyKeyRecord<const int32_t> b = m.body(ib);
  return {m.arrays().ints(kKelm) + (b.word(y.section_a_start() + k - 1) - 1),
          m.arrays().reals(kRelm) + (b.word(y.section_b_start() + k - 1) - 1)};
}

// A positioning item of a body: one element, or all lines of the body's catenary system.
struct PositioningItem {
  int32_t item = 0;        // its number on the body (the force models' group number)
  int32_t group = 0;       // its element group number in the system (its name slot)
  int32_t first = 0, last = 0;  // its elements on the body
  int32_t type = 0;
};

// Every positioning item of every body in order.
template <class F>
void for_each_positioning_item(const FederateModel& m, F&& visit) {
  if (!m.arrays().present(kKelm) || !m.arrays().present(kRelm)) return;
  int32_t group = 0;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const int32_t n = m.body(ib)[kPositioningElements];
    int32_t item = 0;
    for (int32_t k = 1; k <= n;) {
      PositioningItem it;
      it.item = ++item;
      it.group = ++group;
      it.first = k;
      it.type = element(m, ib, k).ints[0];
      it.last = k;
      if (is_catenary(it.type))
        while (it.last < n && is_catenary(element(m, ib, it.last + 1).ints[0])) ++it.last;
      visit(ib, it);
      k = it.last + 1;
    }
  }
}

bool positioning_exported(const FederateModel& m, int32_t ib, const PositioningItem& it) {
  const int32_t word = element_export_word(it.type);
  return word > 0 && element(m, ib, it.first).ints[word - 1] == 1;
}

bool profiles_stored(const FederateModel& m) { return m.arrays().present(kPositioningWorkArray); }

SlenderCounts positioning_counts(const FederateModel& m, int32_t ib, const PositioningItem& it) {
  std::vector<CatenaryLineCounts> lines;
  if (is_catenary(it.type))
    for (int32_t k = it.first; k <= it.last; ++k)
      lines.push_back(catenary_line_counts(element(m, ib, k).ints, profiles_stored(m)));
  const int32_t variant = it.type == kForceElongation
                              ? element(m, ib, it.first).ints[kElementVariantWord - 1]
                              : 0;
  return positioning_slender_counts(it.type, variant, lines);
}

// Every distributed-element group of every body: body, group on the body, group in the system,
// its element count, export flag and its elements' division counts.
template <class F>
void for_each_distributed_group(const FederateModel& m, F&& visit) {
  const WorkspaceArrays& a = m.arrays();
  if (!a.present(kKdhf) || !a.present(kDistGroupArray)) return;
  const int32_t per_body = m.key()[kDistGroupsRead];
  int32_t system_group = 0;
  std::vector<int32_t> divisions;
  for (int32_t ib = 1; ib <= m.bodies(); ++ib) {
    const BodyKeyRecord<const int32_t> b = m.body(ib);
    const int32_t* g = a.ints(kDistGroupArray) + 2 * static_cast<int64_t>(per_body) * (ib - 1);
    const int32_t* e = a.ints(kKdhf) + (b[kDistIntStart] - 1);
    int32_t element_no = 0;
    for (int32_t k = 1; k <= b[kDistGroupCountOfBody] && k <= per_body; ++k) {
      ++system_group;
      const int32_t count = g[2 * (k - 1)];
      divisions.clear();
      for (int32_t j = 0; j < count && element_no < b[kDistElementCount]; ++j, ++element_no)
        divisions.push_back(e[static_cast<int64_t>(element_no) * kDistElementIntWords + kElStrips - 1]);
      visit(ib, k, system_group, g[2 * (k - 1) + 1] == 1, divisions);
    }
  }
}

// The record of general-line system s (kLineSystemWords words); null without line systems.
const int32_t* line_system_record(const FederateModel& m, int32_t s) {
  const WorkspaceArrays& a = m.arrays();
  if (!a.present(kGeneralLinePointerArray) || !a.present(kGeneralLineIntArray)) return nullptr;
  const int32_t slot = a.ints(kGeneralLinePointerArray)[kKglsys - 1];
  return a.ints(kGeneralLineIntArray) + (std::max(slot, 1) - 1) +
         static_cast<int64_t>(s - 1) * kLineSystemWords;
}
bool line_system_exported(const FederateModel& m, int32_t s) {
  const int32_t* rec = line_system_record(m, s);
  return rec && rec[kLsHlaExport - 1] == 1;
}
// Its element count: its cables, then its component and bottom elements.
int32_t line_system_elements(const FederateModel& m, int32_t s) {
  return line_system_record(m, s)[gl::kLsElements - 1];
}

const VisSlender* drawn_object(const VisualisationModel& d, int32_t kind, int32_t a, int32_t b) {
  for (const VisSlender& s : d.slender)
    if (s.kind == kind && s.a == a && s.b == b) return &s;
  return nullptr;
}

bool register_slender(FederateStartUp& s, int32_t kind, int32_t a, int32_t b,
                      const std::string& name, const SlenderCounts& c, int32_t& entry) {
  const int32_t counts[8] = {5, 3 * c.nodes, c.elements, c.segments, c.segments,
                             2 * c.elements, 2 * c.segments, 2 * c.lines};
  if (!s.reg(KavClass::kSlenderSystem, name, counts, 8, entry)) return false;
  FederateSlender& fs = federate_slender();
  fs.objects.push_back({kind, a, b, entry, c});
  fs.raise(c);
  return true;
}

}  // namespace

// ---- Positioning elements under the federation's control -------------------------------------

bool register_positioning_actuators(FederateStartUp& s) {
  KavObjectTables& t = s.federate().tables;
  const std::vector<PositioningActuator>& list = positioning_controls().actuators;
  const int32_t n = std::min(static_cast<int32_t>(list.size()), t.sizes().positioning_elements);
  for (int32_t e = 1; e <= n; ++e)
    if (!s.reg(KavClass::kOneAxisControllable, list[e - 1].name, t.positioning_actuator(e)))
      return false;
  return true;
}

bool positioning_actuator_start_values(FederateStartUp& s) {
  KavObjectTables& t = s.federate().tables;
  const std::vector<PositioningActuator>& list = positioning_controls().actuators;
  const int32_t n = std::min(static_cast<int32_t>(list.size()), t.sizes().positioning_elements);
  for (int32_t e = 1; e <= n; ++e) {
    const int32_t o = t.positioning_actuator(e);
    if (o < 0) continue;
    const PositioningActuator& p = list[e - 1];
    const int32_t type = element(s.model(), p.body, p.element).ints[0];
    const float* c = p.control;  // c[k - 1] = e_k
    const double f = type == kForceElongation ? s.federate().force_factor : 1.0;
    // A zero scale value leaves its two limits at 0 rather than sending infinities.
    const double per = c[8] != 0.0f ? 1.0 / c[8] : 0.0;
    const double limits[4] = {f * c[6], f * c[7], f * c[4] * per, f * c[5] * per};
    const int32_t info[2] = {1, type + 1};
    if (!s.actuator(o, 0.0, 0.0, c[3], limits, info)) return false;
  }
  return true;
}

// Positioning elements under the federation's control: the value the element follows and its
// second state value back, the commanded value in; in N for elements with the force flag.
void UPD_HLA_POSI_CONTROL(const FederateModel&, int32_t lpu, int32_t& ierr) {
  TimeDomainFederate& f = time_domain_federate();
  if (!f.tables.allocated()) return;
  const std::vector<PositioningActuator>& list = positioning_controls().actuators;
  const int32_t n = std::min(static_cast<int32_t>(list.size()), f.tables.sizes().positioning_elements);
  KavFederation& fed = kav_federation();
  for (int32_t e = 1; e <= n; ++e) {
    const int32_t o = f.tables.positioning_actuator(e);
    if (o < 0) continue;
    const PositioningActuator& p = list[e - 1];
    const double scale = p.force_flag == 1 ? f.force_factor : 1.0f;
    const float* c = p.control;
    // The feedback carries the value followed before this step's command comes in.
    const double feedback[2] = {scale * *p.command, c[7] != 0.0f ? scale * (c[9] / c[7]) : 0.0};
    if (!one_axis_exchange(fed, f.handles, o, p.command, scale, feedback,
                           "POSITIONING COMMAND OF ELEMENT", e, lpu, ierr))
      return;
  }
}

// ---- Registration ------------------------------------------------------------------------------

bool register_slender_objects(FederateStartUp& s) {
  federate_slender() = FederateSlender{};
  const FederateModel& m = s.model();
  const KeyData<const int32_t> y = m.key();
  KavObjectTables& t = s.federate().tables;
  bool ok = true;
  for_each_positioning_item(m, [&](int32_t ib, const PositioningItem& it) {
    if (!ok || !positioning_exported(m, ib, it)) return;
    const std::string name =
        text_at(m, y.positioning_text_start() + int64_t{kTextLineWords} * (y[kPositioningLinesC] + it.group - 1));
    ok = register_slender(s, kVisPositioning, ib, it.item, name, positioning_counts(m, ib, it),
                          t.positioning_slender(it.item, ib));
  });
  if (!ok) return false;
  for (int32_t k = 1; k <= m.couplings(); ++k) {
    const CouplingRecord<const int32_t> rec = m.coupling(k);
    if (rec[kCouplingHlaExport] != 1) continue;
    const std::string name = text_at(m, y.coupling_text_start(2 * m.couplings() + k));
    if (!register_slender(s, kVisCoupling, k, 1, name,
                          coupling_slender_counts(rec[kCouplingType], rec[kWireGuides]), t.coupling_slender(k)))
      return false;
  }
  for_each_distributed_group(m, [&](int32_t ib, int32_t k, int32_t n, bool exported,
                                    const std::vector<int32_t>& divisions) {
    if (!ok || !exported) return;
    const int64_t line = int64_t{y[kPositioningLinesC]} + y[kPositioningLinesD] + y[kDistGroupCount] + n - 1;
    const std::string name = text_at(m, y.positioning_text_start() + kTextLineWords * line);
    ok = register_slender(s, kVisDistGroup, ib, k, name, distributed_slender_counts(divisions),
                          t.distributed_slender(k, ib));
  });
  if (!ok) return false;
  for (int32_t sys = 1; sys <= y[kGeneralLineCount]; ++sys) {
    if (!line_system_exported(m, sys)) continue;
    // The counts of the system as its export data give them: every element of the system,
    // as the line solver sends them, its cables first (those the drawing shows).
    const VisSlender* d = drawn_object(s.drawn_model(), kVisLineSystem, sys, 1);
    if (!d) continue;
    const SlenderCounts c{d->lines_n, d->segments_n, line_system_elements(m, sys), d->nodes_n};
    if (!register_slender(s, kVisLineSystem, sys, 1, text_at(m, general_line_text_start(y, sys)), c,
                          t.general_line(sys)))
      return false;
  }
  return true;
}

// ---- Start values ------------------------------------------------------------------------------

namespace {

// The attribute arrays of one object, filled from its drawing and the differences of this
// federate, then sent.
struct SlenderFill {
  FederateStartUp& s;
  FederateSlender& fs;
  float f;      // force factor
  float e_ref;  // reference modulus [F/L**2]
  std::vector<float> w1, w2, w3;
  std::vector<double> profile_nodes, profile_tensions;

  // The drawing's arrays for an object of the counts c.
  bool copy(const VisSlender& d, const SlenderCounts& c) {
    if (d.nodes_n != c.nodes || d.elements_n != c.elements ||
        d.segments_n != c.segments || d.lines_n != c.lines) {
      fio::put(s.unit(), " *** ERROR, SLENDER SYSTEM " + kav_trimmed(d.name) +
                             " IS DRAWN WITH OTHER COUNTS THAN IT WAS REGISTERED WITH");
      return false;
    }
    std::copy(d.nodes.begin(), d.nodes.end(), fs.nodes.begin());
    std::copy(d.results.begin(), d.results.end(), fs.results.begin());
    std::copy(d.diameters.begin(), d.diameters.end(), fs.diameters.begin());
    std::copy(d.capacities.begin(), d.capacities.end(), fs.capacities.begin());
    std::copy(d.node_element.begin(), d.node_element.end(), fs.node_element.begin());
    std::copy(d.element_segment.begin(), d.element_segment.end(), fs.element_segment.begin());
    std::copy(d.element_line.begin(), d.element_line.end(), fs.element_line.begin());
    return true;
  }

  // A catenary system: the lines of the drawing, a line that keeps its profile along the profile
  // from the anchor to the fairlead, element by element, each of its segments with its own
  // diameter and stiffness.
  bool catenary(const VisSlender& d, const SlenderObject& o, const PositioningItem& it) {
    const FederateModel& m = s.model();
    const float* store = m.arrays().reals_or_null(kPositioningWorkArray);
    const double* x = m.state(o.a);
    const double* r = m.rotation(o.a);
    int32_t node = 0, el = 0, seg = 0;
    for (int32_t l = 0; l <= it.last - it.first; ++l) {
      const ItemRecords e = element(m, o.a, it.first + l);
      const CatenaryLineCounts lc = catenary_line_counts(e.ints, store != nullptr);
      const int32_t first_el = el + 1;
      if (lc.segments == 0) {
        // As drawn: anchor and fairlead, one element of one segment.
        if (static_cast<size_t>(6 * l + 6) > d.nodes.size() || static_cast<size_t>(l) >= d.diameters.size())
          return false;
        std::copy_n(d.nodes.begin() + 6 * l, 6, fs.nodes.begin() + 3 * node);
        fs.results[el] = d.results[l];
        fs.node_element[2 * el] = node + 1;
        fs.node_element[2 * el + 1] = node + 2;
        fs.diameters[seg] = d.diameters[l];
        fs.capacities[seg] = d.capacities[l];
        fs.element_segment[2 * seg] = fs.element_segment[2 * seg + 1] = el + 1;
        node += 2, ++el, ++seg;
      } else {
        const CatenaryLineRecord<const int32_t> line = catenary_line(e.ints, e.reals);
        float fair[3];
        for (int32_t i = 0; i < 3; ++i)
          fair[i] = static_cast<float>(x[i] + r[i] * line.fairlead(0) + r[3 + i] * line.fairlead(1) +
                                       r[6 + i] * line.fairlead(2));
        const int32_t want = lc.profile_elements + 1;
        int32_t nn = 0;
        CATENARY_LINE_PROFILE(e.ints, e.reals, fair, store, w1.data(), w2.data(), w3.data(),
                              profile_nodes.data(), profile_tensions.data(), nn, f);
        if (nn != want) {
          fio::put(s.unit(), " *** ERROR, THE LINE PROFILE OF POSITIONING ELEMENT" +
                                 std::to_string(it.first + l) + " DOES NOT FIT ITS ELEMENT COUNT");
          return false;
        }
        std::copy_n(profile_nodes.begin(), 3 * nn, fs.nodes.begin() + 3 * node);
        for (int32_t j = 0; j < nn - 1; ++j) {
          fs.results[el + j] = profile_tensions[j];
          fs.node_element[2 * (el + j)] = node + j + 1;
          fs.node_element[2 * (el + j) + 1] = node + j + 2;
        }
        int32_t next = el + 1;
        for (int32_t sg = 1; sg <= lc.segments; ++sg) {
          const float dia = line.segment_value(kSegmentDiameter, sg);
          const float emod = line.segment_value(kSegmentElasticity, sg);
          const float efac = line.segment_value(kSegmentElasticityFactor, sg);
          double ea = dia * dia * (0.25 * static_cast<double>(kPi)) * emod * (efac > 0 ? efac : 1.0f);
          if (!(ea >= kSmallStiffness)) ea = dia * dia * (0.25 * static_cast<double>(kPi)) * (e_ref * 0.014f);
          fs.diameters[seg] = dia;
          fs.capacities[seg] = ea * f;
          fs.element_segment[2 * seg] = next;
          next = std::min(next + std::max(line.segment_elements(sg), 1), el + nn);
          fs.element_segment[2 * seg + 1] = next - 1;
          ++seg;
        }
        node += nn, el += nn - 1;
      }
      fs.element_line[2 * l] = first_el;
      fs.element_line[2 * l + 1] = el;
    }
    return true;
  }

  // The couplings that this federate shows otherwise than the drawing.
  void coupling_differences(const SlenderObject& o) {
    const FederateModel& m = s.model();
    const CouplingRecord<const int32_t> rec = m.coupling(o.a);
    const int32_t type = rec[kCouplingType];
    const SlenderCounts& c = o.counts;
    const CouplingKindRow* row = coupling_kind_row(type);
    if (row && row->optional_ends &&
        (end_free(rec[kCouplingEnd1State]) || end_free(rec[kCouplingEnd2State]))) {
      // Nothing to draw while an end is free: zero nodes and results, a thin segment of no
      // capacity.
      std::fill_n(fs.nodes.begin(), 3 * c.nodes, 0.0);
      std::fill_n(fs.results.begin(), c.elements, 0.0);
      std::fill_n(fs.diameters.begin(), c.segments, 0.1);
      std::fill_n(fs.capacities.begin(), c.segments, 0.0);
    }
    if (type == kExternalCoupling && m.arrays().present(kRcpl)) {
      const double* v = m.arrays().doubles(kRcpl) + (rec[kCouplingDataStart] - 1);
      double dia = v[kLineDiameter - 1];
      if (dia < kSmallStiffness) dia = 0.1;
      double ea = v[0];
      if (ea < kSmallStiffness) {
        double modulus = v[kLineModulus - 1];
        if (modulus < kSmallStiffness) modulus = e_ref;
        ea = dia * dia * (0.25 * static_cast<double>(kPi)) * modulus * 0.014;
      }
      std::fill_n(fs.diameters.begin(), c.segments, dia);
      std::fill_n(fs.capacities.begin(), c.segments, ea * f);
    }
  }

  bool send(const SlenderObject& o) {
    const SlenderCounts& c = o.counts;
    const KavClass S = KavClass::kSlenderSystem;
    const int32_t info[5] = {c.nodes, c.elements, c.segments, c.lines, 1};
    const int32_t h = o.handle;
    return s.updi(h, S, kav::kSystemInfo, info, 5) &&
           s.upd(h, S, kav::kNodeCoordinates, fs.nodes.data(), 3 * c.nodes) &&
           s.upd(h, S, kav::kElementResults, fs.results.data(), c.elements) &&
           s.upd(h, S, kav::kSegmentDiameter, fs.diameters.data(), c.segments) &&
           s.upd(h, S, kav::kSegmentCapacity, fs.capacities.data(), c.segments) &&
           s.updi(h, S, kav::kNodeElementMap, fs.node_element.data(), 2 * c.elements) &&
           s.updi(h, S, kav::kElementSegmentMap, fs.element_segment.data(), 2 * c.segments) &&
           s.updi(h, S, kav::kElementLineMap, fs.element_line.data(), 2 * c.lines) && s.send(h);
  }
};

}  // namespace

bool slender_start_values(FederateStartUp& s) {
  FederateSlender& fs = federate_slender();
  if (fs.objects.empty()) return true;
  const FederateModel& m = s.model();
  // The working arrays, for the largest object (at least one entry each).
  for (int32_t* v : {&fs.max_lines, &fs.max_segments, &fs.max_elements, &fs.max_nodes})
    *v = std::max(*v, 1);
  fs.nodes.assign(3 * static_cast<size_t>(fs.max_nodes), 0.0);
  fs.results.assign(fs.max_elements, 0.0);
  fs.diameters.assign(fs.max_segments, 0.0);
  fs.capacities.assign(fs.max_segments, 0.0);
  fs.node_element.assign(2 * static_cast<size_t>(fs.max_elements), 0);
  fs.element_segment.assign(2 * static_cast<size_t>(fs.max_segments), 0);
  fs.element_line.assign(2 * static_cast<size_t>(fs.max_lines), 0);
  SlenderFill fill{s, fs, s.federate().force_factor, s.federate().reference_modulus, {}, {}, {}, {}, {}};
  const int32_t profile_nodes = std::max(m.key()[kMaxProfileElements], 0) + 1;
  for (auto* w : {&fill.w1, &fill.w2, &fill.w3}) w->assign(profile_nodes, 0.0f);
  fill.profile_nodes.assign(3 * static_cast<size_t>(profile_nodes), 0.0);
  fill.profile_tensions.assign(profile_nodes, 0.0);
  const VisualisationModel& drawn = s.drawn_model();
  for (const SlenderObject& o : fs.objects) {
    const VisSlender* d = drawn_object(drawn, o.kind, o.a, o.b);
    if (!d) {
      fio::put(s.unit(), " *** ERROR, NO DRAWING OF SLENDER SYSTEM" + std::to_string(o.a));
      return s.fail_plain();
    }
    bool filled = false;
    if (o.kind == kVisPositioning) {
      for_each_positioning_item(m, [&](int32_t ib, const PositioningItem& it) {
        if (ib != o.a || it.item != o.b) return;
        filled = is_catenary(it.type) ? fill.catenary(*d, o, it) : fill.copy(*d, o.counts);
      });
    } else {
      filled = fill.copy(*d, o.counts);
      if (filled && o.kind == kVisCoupling) fill.coupling_differences(o);
    }
    if (!filled) return s.fail_plain();
    if (!fill.send(o)) return false;
  }
  return true;
}

}  // namespace vork
