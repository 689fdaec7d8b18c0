// The set-up of the general lines: references resolved through the namespaces, the finite-
// element model of every line system (node and element numbering, degree-of-freedom status,
// the skyline equation system, element data and straight start coordinates) laid out in the
// three stores, the attachments of line ends to bodies, the first static solution, and the
// print of the line forces on one body.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/cable_fe.h"
#include "lines/general_line_model.h"
#include "lines/general_lines.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "qob/solvers.h"

namespace vork {

// Marks each value of the list in `work`, then numbers the marked values in ascending order, so
// equal entries get equal numbers. With list {7, 3, 7} and largest 8, 3 becomes 1 and 7 becomes 2:
// renumbered {2, 1, 2}, count 2. The entries must lie in 1..largest, and `work` must be zero on
// entry.
void COMPACT_RENUMBER(const int32_t* list, int32_t n, int32_t largest, int32_t* renumbered,
                      int32_t& count, int32_t* work, int32_t* map) {
  for (int32_t i = 0; i < n; ++i) work[list[i] - 1] = 1;
  count = 0;
  for (int32_t v = 1; v <= largest; ++v) {
    map[v - 1] = work[v - 1] != 0 ? ++count : 0;
    // The marks are cleared as they are read, so the same work array can go straight into the next
    // call without a refill.
    work[v - 1] = 0;
  }
  // Entries of `map` for values not in the list are 0, but this loop looks up listed values only,
  // so it yields numbers from 1 up.
  for (int32_t i = 0; i < n; ++i) renumbered[i] = map[list[i] - 1];
}

// Uses the same marking and the same ascending order as COMPACT_RENUMBER, so for one list used[k -
// 1] is the original value behind compact number k. The count is not returned: the caller sizes
// `used` with the count from COMPACT_RENUMBER.
void USED_NUMBER_LIST(const int32_t* list, int32_t n, int32_t largest, int32_t /*unused*/,
                      int32_t* used, int32_t* work) {
  for (int32_t i = 0; i < n; ++i) work[list[i] - 1] = 1;
  int32_t k = 0;
  for (int32_t v = 1; v <= largest; ++v) {
    if (work[v - 1] != 0) used[k++] = v;
    work[v - 1] = 0;
  }
}

namespace gl {

// ---------------------------------------------------------------- one system's model

// Whether every fixed end node and every end node on a body (at the bodies' initial positions)
// lies above the system's sea bed, within 0.1 % of the water depth at the bed's point: such a
// node holds its line through the bed, where the bed's spring pushes the line's nodes against
// it without end. A node below it is named with its distance.
bool ends_above_bed(const Reader& r, int32_t sys, const SystemModel& s, int32_t lpu) {
  const float* bt = r.reals(kRglbot) + kBottomRecordReals * (sys - 1);
  const double a = bt[kBotNormalX - 1], b = bt[kBotNormalY - 1], c = bt[kBotNormalZ - 1];
  // Puts the bed in the form a x + b y + c z + d = 0, with d chosen so that the given bed point
  // lies on the plane.
  const double d = -(a * bt[kBotPointX - 1] + b * bt[kBotPointY - 1] + c * bt[kBotPointZ - 1]);
  // The tolerance scales with the depth of the bed point: a point at z = -200 allows 0.2 below the
  // plane.
  const double allowed = 1.0e-3 * std::fabs(bt[kBotPointZ - 1]);
  bool ok = true;
  for (int32_t k = 1; k <= s.nlnod; ++k) {
    const int32_t g = s.endnode[k - 1];
    // A free node has no prescribed position to hold the line through the bed, so its start
    // position is not tested.
    if (r.node_kind(g) == kFreeLineNode) continue;
    const float* p = s.pend.data() + 3 * (k - 1);
    // The sign is turned so that a positive value means the node is on the side of the plane away
    // from its normal.
    const double below = -PLNDST(a, b, c, d, p[0], p[1], p[2]);
    if (!(below > allowed)) continue;
    char node[8], system[8];
    int32_t st = 0;
    NS_GET_ID(g, FStr(node, 8), kLineNodeIdentifiers, st);
    if (st >= 0) NS_GET_ID(sys, FStr(system, 8), kLineSystemIdentifiers, st);
    if (st < 0) return false;
    fio::put(lpu, "");
    fio::put(lpu, fio::Rec().A(" *** ERROR ***  LINE NODE ").A(FCStr(node, 8).trimmed())
                      .A(r.node_kind(g) == kBodyLineNode ? " (ON A BODY)" : " (FIXED)")
                      .A(" OF LINE SYSTEM ").A(FCStr(system, 8).trimmed()).A(" LIES")
                      .F(static_cast<float>(below), 10, 3).A(" BELOW THE SEA BED OF ITS BOTT CONT DATA"));
    fio::put(lpu, "                the node would hold its line through the bed");
    // The loop goes on after a bad node, so one run names the other offending nodes of the system
    // as well.
    ok = false;
  }
  return ok;
}

// Runs twice per system: KEYGLD calls it without coordinates to get the counts that size the
// stores, and FEGLINI calls it with them to fill the sections. Both runs must see the same tables,
// or the arrays no longer fit the lengths laid out. Line types and line ends must already be
// resolved to indices. A negative PRASS status is only stored here; the callers act on it.
bool build_system_model(const Reader& r, int32_t sys, const float* posini, bool coordinates,
                        SystemModel& s, int32_t lpu) {
  const LineSystemRecord<const int32_t> rec(r.ints(kKglsys), sys);
  const int32_t first_line = rec[kLsFirstLine], nl = rec[kLsLineCount];
  s = SystemModel{};
  s.nl = nl;
  s.bottom = r.ints(kKglbot)[sys - 1] >= 1;
  // Element ranges and the nodal components of this system.
  s.elrange.assign(2 * static_cast<size_t>(nl), 0);
  int32_t running = 0;
  for (int32_t l = 1; l <= nl; ++l) {
    const int32_t line = first_line + l - 1;
    const int32_t type = r.ints(kKgltyp)[line - 1];
    // The line type gives its first part and its number of parts; the parts follow one another in
    // the part table, in order along the line.
    const int32_t p0 = r.ints(kKglltp)[2 * type - 2], np = r.ints(kKglltp)[2 * type - 1];
    const int32_t before = running;
    bool counts_ok = true;
    for (int32_t p = p0; p < p0 + np; ++p) {
      if (r.part_kind(p) == kSegmentPart) {
        running += r.ints(kKglprt)[2 * p - 1];
        // Checked per segment, because an empty or negative segment could hide behind a longer one
        // in the line's total.
        counts_ok = counts_ok && r.ints(kKglprt)[2 * p - 1] >= 1;
      } else if (r.part_kind(p) == kComponentPart) {
        ++s.ncomp;
      }
    }
    // Each line needs at least one element: topology takes the line's first node from its first
    // element and numbers its second end with its last one.
    if (running == before || !counts_ok) {
      char id[8];
      int32_t st = 0;
      NS_GET_ID(r.ints(kKgllin)[line - 1], FStr(id, 8), kLineIdentifiers, st);
      fio::put(lpu, "");
      fio::put(lpu, std::string(running == before ? "     Line type without a cable segment"
                                                  : "     Segment with fewer than one element") +
                        " for line id: " + std::string(id, 8) + " detected");
      return false;
    }
    s.elrange[2 * l - 2] = before + 1;
    s.elrange[2 * l - 1] = running;
  }
  s.nel = running;
  // Compact end nodes.
  const int32_t nnodes = r.line_nodes;
  // `ends` holds the reader's line-node numbers, which span all systems; the model works with
  // compact numbers 1..nlnod of this system alone. An end shared by several lines gets one compact
  // number.
  std::vector<int32_t> ends(2 * static_cast<size_t>(nl)), work(nnodes, 0), map(nnodes, 0);
  for (int32_t l = 1; l <= nl; ++l)
    for (int e = 0; e < 2; ++e) ends[2 * l - 2 + e] = r.ints(kKglend)[2 * (first_line + l - 1) - 2 + e];
  s.ends.assign(ends.size(), 0);
  COMPACT_RENUMBER(ends.data(), 2 * nl, nnodes, s.ends.data(), s.nlnod, work.data(), map.data());
  s.endnode.assign(s.nlnod, 0);
  USED_NUMBER_LIST(ends.data(), 2 * nl, nnodes, 0, s.endnode.data(), work.data());
  // Finite-element nodes and the element node list.
  s.fenode.assign(s.nlnod, 0);
  // With the numbering used in topology, the node count is the end nodes plus (elements - 1) for
  // each line. Lines of 15 and 8 elements that share one end give 3 + 14 + 7 = 24. Arrays per node
  // are sized with this count before topology fills them.
  GLNCNT(s.nlnod, nl, s.elrange.data(), s.ends.data(), s.nnode, s.fenode.data());
  s.nbot = s.bottom ? s.nnode : 0;
  s.nelem = s.nel + s.ncomp + s.nbot;
  // A cable element has two nodes, a component or bottom element one. This is the length of the
  // element node list and later of section A6.
  s.nconn = 2 * s.nel + s.ncomp + s.nbot;
  s.ndof = 3 * s.nnode;
  // Must follow the counts above, since topology sizes its arrays from nel, nelem and nnode.
  topology(r, sys, s);
  // Degrees of freedom: every end node on a body, fixed, or referring to another node is
  // prescribed.
  s.madof.resize(s.nnode + 1);
  // Entry i is the first degree of freedom of node i + 1, so node 4 owns 10 to 12. The extra last
  // entry closes the range of the last node.
  for (int32_t i = 0; i <= s.nnode; ++i) s.madof[i] = 3 * i + 1;
  // Status 1 is a free degree of freedom and 0 a prescribed one; the three directions of an end
  // node are switched together.
  s.msc.assign(s.ndof, 1);
  for (int32_t k = 1; k <= s.nlnod; ++k) {
    if (r.node_kind(s.endnode[k - 1]) == kFreeLineNode) continue;
    for (int c = 0; c < 3; ++c) s.msc[3 * (s.fenode[k - 1] - 1) + c] = 0;
  }
  s.mmceq.clear();
  for (int32_t d = 1; d <= s.ndof; ++d)
    if (s.msc[d - 1] != 1) s.mmceq.push_back(d);
  s.nprescribed = static_cast<int32_t>(s.mmceq.size());
  s.mpmceq.resize(s.nprescribed + 1);
  // Each prescribed degree of freedom has exactly one entry in `mmceq`, so the start pointers
  // simply count up, with one more to close the list.
  for (int32_t k = 0; k <= s.nprescribed; ++k) s.mpmceq[k] = k + 1;
  s.mpar.assign(50, 0);
  s.mpar[0] = s.nnode, s.mpar[1] = s.nelem, s.mpar[2] = s.ndof, s.mpar[6] = s.nprescribed;
  s.meqn.assign(s.ndof, 0);
  // The number of equations is not known before PRASS, so both arrays get the upper bound, one
  // entry per degree of freedom.
  s.msky.assign(s.ndof, 0);
  std::array<int32_t, 64> meqlst{};
  int32_t st = 0;
  // PRASS takes the counts set above in `mpar` and leaves its results there too: KEYGLD stores
  // mpar[10] as the number of equations and mpar[11] as the stiffness size.
  PRASS(s.madof.data(), s.elstart.data(), s.elnodes.data(), s.msc.data(), s.mpmceq.data(),
        s.mmceq.data(), lpu, s.mpar.data(), meqlst.data(), s.meqn.data(), s.msky.data(), st);
  s.prass_status = st;
  // The counting run ends here: it has no body positions, and the sizes depend only on topology
  // and status.
  if (!coordinates) return true;
  // End positions and the straight start.
  s.pend.assign(3 * static_cast<size_t>(s.nlnod), 0.0f);
  for (int32_t k = 1; k <= s.nlnod; ++k) {
    const int32_t g = s.endnode[k - 1];
    const float* c = r.reals(kRglnod) + 3 * (g - 1);
    float* p = s.pend.data() + 3 * (k - 1);
    // Kinds below the fixed one refer to another line node. They count as prescribed above, but no
    // position is formed for them, so the run with coordinates stops.
    if (r.node_kind(g) < kFixedLineNode) {
      fio::put(lpu, "");
      fio::put(lpu, fio::Rec().A("     Illegal node type: ISTYPE = ").I(r.node_kind(g), 5));
      fio::put(lpu, fio::Rec().A("     LAB   = ").I(4000, 5));
      return false;
    }
    // A node given in body axes is rotated by the body's angles and then shifted: body at (100, 0,
    // 0) with zero angles and node (5, 0, -10) give (105, 0, -10). Any other node is taken as
    // already global.
    if (r.node_kind(g) == kBodyLineNode && r.node_local(g) == 1 && posini != nullptr) {
      const float* b = posini + static_cast<int64_t>(kBodyLocationWords) * (r.node_body(g) - 1);
      float rm[9], v[3];
      ROT_MATRIX_FROM_ANGLES(b + 3, rm);
      MULT_MAT3_VEC3(rm, c, v);
      for (int i = 0; i < 3; ++i) p[i] = b[i] + v[i];
    } else {
      for (int i = 0; i < 3; ++i) p[i] = c[i];
    }
  }
  // The check needs `pend`, and it comes before the start coordinates so that a bad system stops
  // before a line is laid out.
  if (s.bottom && !ends_above_bed(r, sys, s, lpu)) return false;
  s.x.assign(3 * static_cast<size_t>(s.nnode), 0.0);
  GLCOOR(nl, s.elrange.data(), s.pend.data(), s.eleng.data(), s.ends.data(), s.elnodes.data(),
         s.elstart.data(), s.linelen.data(), s.x.data(), lpu);
  return true;
}

// The element node list, element starts, components and bottom elements (GLTOPO) and the
// element data (GLELEM).
void topology(const Reader& r, int32_t sys, SystemModel& s) {
  const LineSystemRecord<const int32_t> rec(r.ints(kKglsys), sys);
  const int32_t first_line = rec[kLsFirstLine];
  // GLNCNT was handed this array too. It is cleared because a zero marks an end node that has no
  // number yet.
  std::fill(s.fenode.begin(), s.fenode.end(), 0);
  s.elnodes.clear();
  s.elstart.assign(s.nelem + 1, 0);
  s.eltype.assign(2 * static_cast<size_t>(s.nelem), 0);
  s.icrsmt.assign(s.nel, 0);
  s.eleng.assign(s.nelem, 0.0f);
  s.linelen.assign(s.nl, 0.0f);
  s.comp.clear();
  s.botel.assign(s.nnode, 0);
  int32_t nodes = 0;
  // Numbers an end node when a line first meets it and returns the same number afterwards; this is
  // what joins lines at a shared node.
  auto end_node = [&](int32_t k) {
    if (s.fenode[k - 1] == 0) s.fenode[k - 1] = ++nodes;
    return s.fenode[k - 1];
  };
  // Cable elements, line by line.
  for (int32_t l = 1; l <= s.nl; ++l) {
    const int32_t e1 = s.elrange[2 * l - 2], e2 = s.elrange[2 * l - 1];
    const int32_t a = end_node(s.ends[2 * l - 2]);
    int32_t prev = a;
    for (int32_t e = e1; e <= e2; ++e) {
      s.elstart[e - 1] = static_cast<int32_t>(s.elnodes.size()) + 1;
      // Inner nodes get fresh numbers, and the last element closes on the line's second end. A
      // first line of 3 elements gets nodes 1, 2, 3, 4; a second line of 2 elements starting at
      // its far end gets 4, 5, 6.
      const int32_t next = e < e2 ? ++nodes : end_node(s.ends[2 * l - 1]);
      s.elnodes.push_back(prev);
      s.elnodes.push_back(next);
      prev = next;
    }
    // Element data over the cable segments of the line type.
    const int32_t line = first_line + l - 1;
    const int32_t type = r.ints(kKgltyp)[line - 1];
    const int32_t p0 = r.ints(kKglltp)[2 * type - 2], np = r.ints(kKglltp)[2 * type - 1];
    // Runs over the same parts as the element ranges did, so `e` ends just past e2 and each
    // element of the line gets its data once.
    int32_t e = e1;
    for (int32_t p = p0; p < p0 + np; ++p) {
      if (r.part_kind(p) != kSegmentPart) continue;
      const int32_t n = r.ints(kKglprt)[2 * p - 1];
      const float len = r.reals(kRglseg)[p - 1];
      s.linelen[l - 1] += len;
      for (int32_t j = 0; j < n; ++j, ++e) {
        s.icrsmt[e - 1] = r.ints(kKglpid)[p - 1];
        // The segment length is shared equally: 100 over 4 elements gives 25 each.
        s.eleng[e - 1] = len / static_cast<float>(n);
        // The pair holds the element's type code and an index whose meaning depends on the type:
        // the element itself for a cable, the component number for 11, the node for 21.
        s.eltype[2 * e - 2] = 1;
        s.eltype[2 * e - 1] = e;
      }
    }
  }
  // Nodal components: a one-node element at the joint of the line where the component sits.
  int32_t elem = s.nel;
  for (int32_t l = 1; l <= s.nl; ++l) {
    const int32_t line = first_line + l - 1;
    const int32_t type = r.ints(kKgltyp)[line - 1];
    const int32_t p0 = r.ints(kKglltp)[2 * type - 2], np = r.ints(kKglltp)[2 * type - 1];
    const int32_t e1 = s.elrange[2 * l - 2];
    int32_t cables = 0;
    for (int32_t p = p0; p < p0 + np; ++p) {
      if (r.part_kind(p) == kSegmentPart) {
        cables += r.ints(kKglprt)[2 * p - 1];
        continue;
      }
      if (r.part_kind(p) != kComponentPart) continue;
      // The node after `cables` elements of the line: end 1, or the second node of the
      // element before it.
      const int32_t node = cables == 0 ? s.elnodes[s.elstart[e1 - 1] - 1]
                                       : s.elnodes[s.elstart[e1 + cables - 2]];
      ++elem;
      s.elstart[elem - 1] = static_cast<int32_t>(s.elnodes.size()) + 1;
      s.elnodes.push_back(node);
      s.eltype[2 * elem - 2] = 11;
      // Taken before the three words are pushed, so the first component gets 1 and the second 2.
      s.eltype[2 * elem - 1] = static_cast<int32_t>(s.comp.size() / 3) + 1;
      // The first word is the component's vertical degree of freedom, the third of its node: node
      // 5 gives 15. The component's index and its element number follow.
      s.comp.push_back(3 * (node - 1) + 3);
      s.comp.push_back(r.ints(kKglpid)[p - 1]);
      s.comp.push_back(elem);
    }
  }
  // Bottom elements, one per node in the order the cable elements meet them.
  if (s.bottom) {
    // Neighbouring elements share nodes, and so do joined lines; the marks keep a node from
    // getting a second bottom element.
    std::vector<char> met(s.nnode, 0);
    for (int32_t e = 1; e <= s.nel; ++e)
      for (int end = 0; end < 2; ++end) {
        const int32_t node = s.elnodes[s.elstart[e - 1] - 1 + end];
        if (met[node - 1]) continue;
        met[node - 1] = 1;
        ++elem;
        s.elstart[elem - 1] = static_cast<int32_t>(s.elnodes.size()) + 1;
        s.elnodes.push_back(node);
        s.eltype[2 * elem - 2] = 21;
        s.eltype[2 * elem - 1] = node;
        // `botel` leads from node to bottom element, and the type pair above leads back from the
        // element to its node.
        s.botel[node - 1] = elem;
      }
  }
  // The closing entry lets the nodes of any element e be read as the range from its start to the
  // start of e + 1, the last element included.
  s.elstart[s.nelem] = static_cast<int32_t>(s.elnodes.size()) + 1;
}

}  // namespace gl

}  // namespace vork

namespace vork {

namespace {

using gl::Reader;
using gl::Sections;
using gl::SystemModel;

constexpr int32_t kStatusTexts = 30;

// The namespace statuses -1 to -30 have texts of the store; any other status one of its own.
std::string status_text(int32_t st) {
  const char* t = "ID_MAP: UNIDENTIFIED ERROR";
  switch (st) {
    case -1: t = "ID_MAP: ILLEGAL_MODULE_STATE"; break;
    case -2: t = "ID_MAP: MEMORY_ALLOCATION_ERROR"; break;
    case -10: t = "ID_MAP: ILLEGAL_NS_INDEX"; break;
    case -11: t = "ID_MAP: ILLEGAL_NS_STATE"; break;
    case -12: t = "ID_MAP: ILLEGAL_CHID_SIZE"; break;
    case -20: t = "ID_MAP: ILLEGAL_INDEX"; break;
    case -30: t = "ID_MAP: STORED_DATA_CORRUPT"; break;
    default:
      // A status within -1 to -30 that has no case keeps the general text: -5 reads as
      // unidentified, -31 as out of range.
      if (st < -kStatusTexts || st > -1) t = "ID_MAP: STATUS OUT OF RANGE";
      break;
  }
  std::string s(t);
  // Pads to a fixed width of 31, the length of the longest text, so nothing is cut off.
  s.resize(31, ' ');
  return s;
}

// Replaces reference `ref` (an index of namespace 8) by the index of its text in namespace
// `ns`. False after a message (status -1 for a text not found, the store's status otherwise).
bool resolve(int32_t& ref, int32_t ns, const char* what, int32_t lpu, int32_t& ierr) {
  // The index is turned back into its text and looked up in the target namespace. `ref` is
  // overwritten only on success, and the result is no longer an index of namespace 8, so a
  // reference can be resolved only once.
  char id[8];
  int32_t st = 0;
  NS_GET_ID(ref, FStr(id, 8), gl::kLineReferences, st);
  if (st < 0) {
    fio::put(lpu, status_text(st));
    ierr = st;
    return false;
  }
  const int32_t found = NS_FIND_ID(FCStr(id, 8), ns);
  if (found < 0) {
    fio::put(lpu, status_text(found));
    ierr = found;
    return false;
  }
  // The look-up separates a text that is not there (0) from a failure of the store (negative).
  if (found == 0) {
    fio::put(lpu, std::string("     Reference to unspecified ") + what + " id: " + std::string(id, 8) +
                      " detected");
    ierr = -1;
    return false;
  }
  ref = found;
  return true;
}

// The attachments of system `sys`: record words 144 of the bodies and status word 45.
void count_attachments(const Reader& r, int32_t sys, int32_t* ikbdy, int32_t nikbdy,
                       int32_t* irbdy, int32_t nirbdy) {
  // Counts line ends, not nodes: two lines meeting at one body node count twice, as does a line
  // with both ends on the body. IGLBDY counts the same way, which its check against the expected
  // number relies on.
  const LineSystemRecord<const int32_t> rec(r.ints(kKglsys), sys);
  for (int32_t e = 0; e < 2; ++e)
    for (int32_t l = 0; l < rec[kLsLineCount]; ++l) {
      const int32_t node = r.ints(kKglend)[2 * (rec[kLsFirstLine] + l) - 2 + e];
      if (r.node_kind(node) != gl::kBodyLineNode) continue;
      const int32_t b = r.node_body(node);
      ++BodyKeyRecord<int32_t>(ikbdy, nikbdy, b)[kGeneralLineEnds];
      irbdy[static_cast<int64_t>(b - 1) * nirbdy + gl::kGeneralLineFlagWord - 1] = 1;
    }
}

// KEYGLD: the counts of one system into its record.
bool KEYGLD(const Reader& r, int32_t sys, int32_t lpu, int32_t& ierr) {
  SystemModel s;
  if (!gl::build_system_model(r, sys, nullptr, false, s, lpu)) {
    ierr = -1;
    return false;
  }
  // The model builder succeeds even when PRASS failed, so the status is tested before any count
  // reaches the record.
  if (s.prass_status < 0) {
    ierr = s.prass_status;
    TRACE_ERROR_RETURN("KEYGLD", 3000, lpu, ierr);
    return false;
  }
  LineSystemRecord<int32_t> rec(r.ints(kKglsys), sys);
  // The body and force counts are stored as 0, which gives sections A1, A9 and C3 no length.
  const int32_t words[][2] = {{gl::kLsEndNodes, s.nlnod}, {gl::kLsElements, s.nelem},
                              {gl::kLsComponents, s.ncomp}, {gl::kLsNodes, s.nnode},
                              {gl::kLsDofs, s.ndof}, {gl::kLsForces, 0},
                              {gl::kLsEquations, s.mpar[10]}, {gl::kLsStiffness, s.mpar[11]},
                              {gl::kLsBodies, 0}, {gl::kLsBottomElements, s.nbot},
                              {gl::kLsCableElements, s.nel}, {gl::kLsConnections, s.nconn}};
  for (const auto& w : words) rec.word(w[0]) = w[1];
  const int32_t first = rec[kLsFirstLine];
  for (int32_t l = 0; l < s.nl; ++l)
    for (int e = 0; e < 2; ++e) {
      // Element ranges and compact end nodes are kept per line in the work tables; IGLBDY reads
      // them later, after this model is gone.
      r.ints(kKglwk1)[2 * (first + l) - 2 + e] = s.elrange[2 * l + e];
      r.ints(kKglwk2)[2 * (first + l) - 2 + e] = s.ends[2 * l + e];
    }
  return true;
}

}  // namespace

namespace gl {

// The place in each list is the section number, so the order is fixed. A length must cover what
// FEGLINI copies; A16, A17 and A19 take the upper bound from the degrees of freedom, as their used
// part can be shorter.
SectionLengths section_lengths(const int32_t* record, int32_t curve_words) {
  auto w = [&](int32_t k) { return int64_t{record[k - 1]}; };
  const int64_t nel = w(kLsCableElements), ndof = w(kLsDofs), nelem = w(kLsElements),
                nnode = w(kLsNodes), nlnod = w(kLsEndNodes);
  SectionLengths l;
  const int64_t a[kSectionRows] = {2 * w(kLsBodies), nel, nel, ndof, ndof, w(kLsConnections),
                                   3 * w(kLsComponents), 6, w(kLsForces), nlnod, nlnod,
                                   2 * nelem, w(kLsBottomElements), nelem + 1, nnode + 1, ndof,
                                   ndof + 1, 50, ndof};
  const int64_t b[10] = {nelem, w(kLsLineCount), 3 * nlnod, 3 * nel, 10, 8,
                         nnode, nnode, nnode, nnode};
  const int64_t c[5] = {3 * nnode, 6 * nel, w(kLsForces), 3 * nnode, ndof};
  std::copy(a, a + kSectionRows, l.a);
  std::copy(b, b + 10, l.b);
  std::copy(c, c + 5, l.c);
  (void)curve_words;
  return l;
}

}  // namespace gl

// Works in a fixed order: resolve references, count per system and body, give each body its
// attachment block, lay out the sections, and store the total sizes. GLSINI depends on the blocks
// and the section table made here.
void ESGLIN(int32_t* ikey, int32_t* ikbdy, int32_t* irbdy, const GeneralLineSubArrays& g,
            int32_t* glint, int32_t nbdy, int32_t nikbdy, int32_t nirbdy, int32_t n195,
            int32_t n196, int32_t n198, int32_t n194, int32_t /*n197*/, int32_t n201,
            int32_t /*nglint*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const Reader r{g, n196};
  auto traced = [&](int32_t label) { TRACE_ERROR_RETURN("ESGLIN", label, lpu, ierr); };
  // References through namespace 8 to the namespaces of the things referred to; every
  // unresolved one is reported before the set-up stops at the first failing step.
  int32_t failed = 0;
  auto step = [&](bool ok, int32_t label) {
    // Keeps the label of the first failing step only; later steps still run and report their own
    // unresolved references.
    if (!ok && failed == 0) failed = label;
  };
  // An unknown identifier gives -1 and lets the loops go on to the next one; a lower status from
  // the store ends them.
  auto store_failure = [&]() { return ierr < -1; };
  bool ok = true;
  for (int32_t l = 1; l <= n195 && !store_failure(); ++l)
    ok = resolve(r.ints(kKgltyp)[l - 1], 5, "line type", lpu, ierr) && ok;
  step(ok, 1100);
  ok = true;
  for (int32_t e = 1; e <= 2 * n195 && !store_failure(); ++e)
    ok = resolve(r.ints(kKglend)[e - 1], 4, "line node", lpu, ierr) && ok;
  step(ok, 1200);
  ok = true;
  // The meaning of the reference follows the node kind: a body, another line node, or nothing for
  // free and fixed nodes, whose reference is set to 0.
  for (int32_t n = 1; n <= n196 && !store_failure(); ++n) {
    int32_t& ref = r.ints(kKglnbd)[n - 1];
    if (r.node_kind(n) == gl::kBodyLineNode)
      ok = resolve(ref, gl::kBodyIdentifiers, "body", lpu, ierr) && ok;
    else if (r.node_kind(n) < gl::kFixedLineNode)
      ok = resolve(ref, 4, "line node", lpu, ierr) && ok;
    else
      ref = 0;
  }
  step(ok, 1300);
  ok = true;
  for (int32_t p = 1; p <= n198 && !store_failure(); ++p) {
    int32_t& ref = r.ints(kKglpid)[p - 1];
    if (r.part_kind(p) == gl::kComponentPart)
      ok = resolve(ref, 7, "nodal comp", lpu, ierr) && ok;
    else if (r.part_kind(p) == gl::kSegmentPart)
      ok = resolve(ref, 6, "cross sect", lpu, ierr) && ok;
  }
  step(ok, 1400);
  // The steps below use the references as table indices, so none may run with one unresolved.
  if (failed != 0) return traced(failed);
  // Line ends on the bodies and the systems' counts.
  for (int32_t b = 1; b <= nbdy; ++b) {
    // count_attachments only adds to these words, so they must start from zero.
    BodyKeyRecord<int32_t>(ikbdy, nikbdy, b)[kGeneralLineEnds] = 0;
    irbdy[static_cast<int64_t>(b - 1) * nirbdy + gl::kGeneralLineFlagWord - 1] = 0;
  }
  for (int32_t sys = 1; sys <= n194; ++sys) {
    if (!KEYGLD(r, sys, lpu, ierr)) return traced(2000);
    count_attachments(r, sys, ikbdy, nikbdy, irbdy, nirbdy);
  }
  int32_t total = 0;
  for (int32_t b = 1; b <= nbdy; ++b) {
    BodyKeyRecord<int32_t> body(ikbdy, nikbdy, b);
    // Blocks are 1-based and contiguous: bodies with 2, 0 and 3 ends get starts 1, 3 and 3, total
    // 5. A body without ends shares its start with the next one, so its count must be tested
    // before its block is used.
    body[kGeneralLineBlock] = 1 + total;
    total += body[kGeneralLineEnds];
  }
  KeyData<int32_t> key(ikey);
  key[kGlSolverUnits] = total;
  // The section table.
  int64_t end[3] = {0, 0, 0};
  int64_t max_ndof = 0, max_stiff = 0;
  for (int32_t sys = 1; sys <= n194; ++sys) {
    const int32_t* rec = r.ints(kKglsys) + static_cast<int64_t>(sys - 1) * kLineSystemWords;
    const gl::SectionLengths len = gl::section_lengths(rec, n201);
    int32_t* t = glint + static_cast<int64_t>(sys - 1) * kSectionRows * kSectionColumns;
    // Writes the 1-based start of each section in one store and moves that store's end on. Lengths
    // 4, 0, 6 give starts 1, 5, 5 and end 10. `end` runs on over the systems, so their sections
    // follow one another.
    auto lay = [&](int col, const int64_t* lengths, int count) {
      for (int k = 0; k < count; ++k) {
        t[col * kSectionRows + k] = static_cast<int32_t>(end[col] + 1);
        end[col] += lengths[k];
      }
    };
    lay(0, len.a, kSectionRows);
    lay(1, len.b, 10);
    lay(2, len.c, 5);
    max_ndof = std::max<int64_t>(max_ndof, rec[gl::kLsDofs - 1]);
    max_stiff = std::max<int64_t>(max_stiff, rec[gl::kLsStiffness - 1]);
  }
  // C6 to C10 exist once, behind the sections of all systems, and C7 to C10 fit the largest
  // system. With end 100, n201 = 10, 30 degrees of freedom and stiffness size 200 the starts are
  // 101, 121, 151, 351 and 381, and the store ends at 410.
  const int64_t c6 = end[2] + 1, c7 = c6 + 2 * int64_t{n201}, c8 = c7 + max_ndof,
                c9 = c8 + max_stiff, c10 = c9 + max_ndof;
  for (int32_t sys = 1; sys <= n194; ++sys) {
    int32_t* t = glint + static_cast<int64_t>(sys - 1) * kSectionRows * kSectionColumns;
    const int64_t shared[5] = {c6, c7, c8, c9, c10};
    // Each system's table gets the same five starts, so any system's view reaches the shared
    // sections.
    for (int k = 0; k < 5; ++k) t[2 * kSectionRows + 5 + k] = static_cast<int32_t>(shared[k]);
  }
  key[kGlSolverIntSize] = static_cast<int32_t>(end[0]);
  key[kGlSolverRealSize] = static_cast<int32_t>(end[1]);
  key[kGlSolverDoubleSize] = static_cast<int32_t>(c10 + max_ndof - 1);
  int32_t st = 0;
  // Namespace 8 is released last, when its references have all been replaced by direct indices.
  NS_FREE(gl::kLineReferences, st);
  if (st < 0) {
    fio::put(lpu, status_text(st));
    ierr = st;
    return traced(3000);
  }
}

namespace {

// FEGLINI: the model of one system into its sections.
bool FEGLINI(const Reader& r, int32_t sys, const float* posini, const Sections& sc, int32_t lpu,
             int32_t& ierr) {
  SystemModel s;
  if (!gl::build_system_model(r, sys, posini, true, s, lpu)) {
    ierr = -1;
    return false;
  }
  // Copies a whole vector without a length check, so each vector must fit the section length
  // derived from the counts of KEYGLD.
  auto put = [](const auto& v, auto* to) { std::copy(v.begin(), v.end(), to); };
  std::fill(sc.A(2), sc.A(2) + s.nel, 0);
  put(s.icrsmt, sc.A(3));
  put(s.meqn, sc.A(4));
  put(s.msc, sc.A(5));
  put(s.elnodes, sc.A(6));
  put(s.comp, sc.A(7));
  put(s.endnode, sc.A(10));
  put(s.fenode, sc.A(11));
  put(s.eltype, sc.A(12));
  // Without a bed A13 has length 0, while `botel` still holds a zero per node; copying it would
  // write into the sections behind.
  if (s.bottom) put(s.botel, sc.A(13));
  put(s.elstart, sc.A(14));
  put(s.madof, sc.A(15));
  put(s.mmceq, sc.A(16));
  put(s.mpmceq, sc.A(17));
  put(s.mpar, sc.A(18));
  // Only the entries of real equations are copied; the rest of the array is the spare room given
  // before PRASS.
  std::copy(s.msky.begin(), s.msky.begin() + s.mpar[10], sc.A(19));
  put(s.eleng, sc.B(1));
  put(s.linelen, sc.B(2));
  put(s.pend, sc.B(3));
  put(s.x, sc.C(1));
  // The straight start goes into two sections, C1 and C4, so both begin with the same coordinates.
  put(s.x, sc.C(4));
  std::fill(sc.C(5), sc.C(5) + s.ndof, 0.0);
  if (s.prass_status < 0) ierr = s.prass_status;
  return ierr >= 0;
}

// IGLBDY: the attachments of system `sys` to body b from the body's first record.
bool IGLBDY(int32_t& count, int32_t b, int32_t sys, const float* body, const Reader& r,
            const Sections& sc, int32_t expected, int32_t* a77, float* a78, int32_t lpu,
            int32_t& ierr) {
  const LineSystemRecord<const int32_t> rec(r.ints(kKglsys), sys);
  const int32_t first = rec[kLsFirstLine];
  float rm[9];
  ROT_MATRIX_FROM_ANGLES(body + 3, rm);
  for (int32_t l = 0; l < rec[kLsLineCount]; ++l)
    for (int32_t e = 1; e <= 2; ++e) {
      const int32_t line = first + l;
      const int32_t k = r.ints(kKglwk2)[2 * line - 3 + e];
      // From the line end to the compact end node in the work table, and from there through A10 to
      // the reader's line node that carries kind and body.
      const int32_t g = sc.A(10)[k - 1];
      if (r.node_kind(g) != gl::kBodyLineNode || r.node_body(g) != b) continue;
      // `count` runs on over the systems of one body. The test comes before the write, so a
      // mismatch cannot spill into the next body's block.
      if (++count > expected) {
        fio::put(lpu, "***ERROR ***");
        fio::put(lpu, "Mismatch between number of elements ");
        fio::put(lpu, fio::Rec().A(" attached to body no   :").I(b, 5));
        fio::put(lpu, fio::Rec().A("general line system no :").I(sys, 5));
        fio::put(lpu, fio::Rec().A("ILGBDY  =").I(count, 5));
        fio::put(lpu, fio::Rec().A("NEL2BDY =").I(expected, 5));
        --ierr;
        return false;
      }
      int32_t* at = a77 + static_cast<int64_t>(count - 1) * kAttachmentWords;
      at[kAtSystem - 1] = sys;
      at[kAtLineId - 1] = r.ints(kKgllin)[line - 1];
      // End 1 takes the first element of the line's range and end 2 the last, the one that touches
      // the node.
      at[kAtElement - 1] = r.ints(kKglwk1)[2 * line - 3 + e];
      at[kAtEnd - 1] = e;
      at[kAtNode - 1] = sc.A(11)[k - 1];
      at[kAtLocal - 1] = r.node_local(g);
      float* p = a78 + static_cast<int64_t>(count - 1) * kAttachmentForceWords + kAfPoint - 1;
      const float* c = r.reals(kRglnod) + 3 * (g - 1);
      if (r.node_local(g) == 1) {
        std::copy(c, c + 3, p);
      } else {
        // The attachment point is kept in body axes. A node given globally is shifted and turned
        // back with the transposed rotation, the inverse of the placing in build_system_model:
        // body at (100, 0, 0) with zero angles and node (105, 0, -10) give (5, 0, -10).
        const float d[3] = {c[0] - body[0], c[1] - body[1], c[2] - body[2]};
        MULT_MAT3T_VEC3(rm, d, p);
      }
    }
  return true;
}

}  // namespace

void GLSINI(int32_t* ikey, int32_t* ikbdy, float* posini, int32_t* a77, float* a78, float* a76,
            const GeneralLineSubArrays& g, int32_t* glint, int32_t* a96, float* a97,
            double* a98, int32_t* efidx, float* efrec, int32_t nbdy, int32_t nikbdy,
            int32_t /*nglint*/, int32_t /*n209*/, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const KeyData<const int32_t> key(ikey);
  const Reader r{g, key[kNglnod]};
  const int32_t nsys = key[kNglsys];
  // With no system there is no table row for the view of system 1 below, so the return must come
  // first.
  if (nsys < 1) return;
  // The nodal components' curves, widened.
  const Sections first = gl::sections(glint, 1, a96, a97, a98);
  const float* curves = r.reals(kRglcv1);
  // The curves are shared, so they are written once, through the first system's view.
  for (int64_t i = 0; i < 2 * int64_t{key[kNglrow]}; ++i) first.C(6)[i] = curves[i];
  // All systems are filled before the bodies are handled, because IGLBDY reads the end-node
  // sections A10 and A11 of each.
  for (int32_t sys = 1; sys <= nsys; ++sys)
    if (!FEGLINI(r, sys, posini, gl::sections(glint, sys, a96, a97, a98), lpu, ierr))
      return TRACE_ERROR_RETURN("GLSINI", 2000, lpu, ierr);
  for (int32_t b = 1; b <= nbdy; ++b) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, b);
    const int32_t expected = body[kGeneralLineEnds];
    if (expected == 0) continue;
    const int64_t at = body[kGeneralLineBlock] - 1;
    int32_t count = 0;
    for (int32_t sys = 1; sys <= nsys; ++sys)
      if (!IGLBDY(count, b, sys, posini + static_cast<int64_t>(kBodyLocationWords) * (b - 1), r,
                  gl::sections(glint, sys, a96, a97, a98), expected,
                  a77 + at * kAttachmentWords, a78 + at * kAttachmentForceWords, lpu, ierr))
        return TRACE_ERROR_RETURN("GLSINI", 4000, lpu, ierr);
  }
  // Only the six position words of each body are set; the others stay zero for the first solution.
  std::vector<double> state(12 * static_cast<size_t>(nbdy), 0.0);
  for (int32_t b = 0; b < nbdy; ++b)
    for (int i = 0; i < 6; ++i) state[kStateWords * b + i] = posini[kBodyLocationWords * b + i];
  GeneralLineSolve s;
  s.current = key[kIcusta];
  s.cosim = key[kHlaFlag];
  // Comes last, since it is handed the filled sections, the attachments and the body positions
  // together.
  DP_CABLE_SOLVER(s, ikey, ikbdy, state.data(), g, glint, a96, a97, a98, a77, a78, a76, efidx,
                  efrec, lpu, ierr);
  if (ierr < 0) TRACE_ERROR_RETURN("GLSINI", 5000, lpu, ierr);
}

void PRT_GENLIN(int32_t ib, int32_t echo, const int32_t* a77, const float* a78,
                const int32_t* ikbdy, int32_t nikbdy, int32_t lu, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
  const int32_t n = body[kGeneralLineEnds];
  if (n == 0) return;
  char id[8];
  int32_t st = 0;
  NS_GET_ID(ib, FStr(id, 8), gl::kBodyIdentifiers, st);
  if (st < 0) {
    ierr = st;
    return TRACE_ERROR_RETURN("PRT_GENLIN", 1000, lpu, ierr);
  }
  // The lines are collected before any is written, so a failed identifier look-up leaves no
  // partial table in the output.
  std::vector<std::string> lines = {
      "GENERAL LINE FORCES",
      fio::Rec().A("Forces acting on BODY NO:").I(ib, 4).A(" BODY_ID: ").A(std::string(id, 8)).str(),
      "from individual lines", "(Force components referred in global system)",
      std::string("LIN_SYS_ID   LIN-ID       FTOT        FX           ") + "FY           FZ"};
  const int64_t first = body[kGeneralLineBlock] - 1;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t* at = a77 + (first + k) * kAttachmentWords;
    const float* f = a78 + (first + k) * kAttachmentForceWords;
    char sys[8], line[8];
    NS_GET_ID(at[kAtSystem - 1], FStr(sys, 8), gl::kLineSystemIdentifiers, st);
    if (st >= 0) NS_GET_ID(at[kAtLineId - 1], FStr(line, 8), gl::kLineIdentifiers, st);
    if (st < 0) {
      ierr = st;
      return TRACE_ERROR_RETURN("PRT_GENLIN", 1000, lpu, ierr);
    }
    fio::Rec rec;
    rec.X(8).A(std::string(sys, 8)).X(3).A(std::string(line, 8));
    // The first four words of an attachment's force record are printed in the order of the
    // heading: total force, then the x, y and z components.
    for (int i = 0; i < 4; ++i) rec.E(f[i], 13, 5);
    lines.push_back(rec.str());
  }
  for (const std::string& l : lines) {
    fio::put(lu, l);
    if (echo == 1) fio::put(lpu, l);
  }
}

}  // namespace vork
