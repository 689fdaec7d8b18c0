// Profile-reducing node renumbering (Sloan): a pseudo-peripheral start and end node from
// rooted level structures, then numbering by the priority
//   distance-to-end-node - 2 x (degree + 1),
// raised as the front moves, part of the graph by part.
#include <algorithm>

#include "platform/fio/put.h"
#include "qob/message_catalogue.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;

// Codes of RENUMBERING_ERROR; 2, 4, 5 and 6 are not raised by the renumbering itself.
enum RenumberingMessage : int32_t {
  kCorruptElement = 1,
  kScratchFarTooSmall = 2,
  kScratchExceeded = 3,
  kNotAllNumbered = 4,
  kNoElementOnFront = 5,
  kNoStartNode = 6,
  kLonelyNode = 7,
  kNoAdjacency = 8,
};

// The option of SWSNUM that numbers last the nodes with a status-2 DOF and no status-1 DOF;
// any other option numbers all nodes alike.
constexpr int32_t kLateNodesLast = 1;

// The lines of every renumbering message, each indented 5 blanks.
constexpr qob::MessageRow kRenumberingMessages[] = {
    {kCorruptElement,
     "Inconsistent (corrupt?) data\n"
     "Element{1:8}  connected to node{2:8}\n"
     "in problem with only{3:8}  nodes"},
    {kScratchFarTooSmall, "Temporary scratch storage far too small"},
    {kScratchExceeded,
     "Temporary scratch storage of{1:8}  locations\n"
     "exceeded by{2:8}  locations"},
    {kNotAllNumbered,
     "Inconsistent (corrupt?) data\n"
     "{1:8}  nodes out of{2:8}  are numbered"},
    {kNoElementOnFront,
     "Inconsistent (corrupt?) data\n"
     "No element connected to nodes on front"},
    {kNoStartNode,
     "Inconsistent (corrupt?) data\n"
     "Cannot find starting node"},
    {kLonelyNode, "No elements attached to node{1:8}"},
    {kNoAdjacency,
     "Cannot assemble adjacency list\n"
     "Inconsistent (corrupt?) data"},
};

// Sets ierr before looking at lpu, so a caller that prints nothing still sees the failure. Values
// that the message has no field for are ignored.
void RENUMBERING_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t v3, int32_t lpu,
                       int32_t& ierr) {
  ierr = -1;
  if (lpu <= 0) return;
  fio::blank(lpu, 3);
  fio::put(lpu, " *** ERROR RETURN DURING NODE RENUMBERING");
  qob::put_message_lines(lpu, qob::message_text(kRenumberingMessages, code), 5, {v1, v2, v3});
}

// The scratch views of SWSNUM (1-based arrays).
struct Graph {
  int32_t n = 0;
  int32_t* xadj = nullptr;  // n+1 pointers
  int32_t* adj = nullptr;   // adjacency list
  int32_t* lvlptr = nullptr;  // n+1 level pointers
  int32_t* lvlnod = nullptr;  // n nodes of the level structure / queue
  int32_t* extra = nullptr;   // n candidates / priorities
  int32_t degree(int32_t i) const { return xadj[i] - xadj[i - 1]; }
};

// Builds the adjacency structure; returns the upper bound and final size.
void BUILD_ADJACENCY(const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* minex, int32_t n,
                     int32_t nel, int32_t* iw, int32_t navail, int32_t& ninit, int32_t& nfinal,
                     int32_t lpu, int32_t& ierr) {
  int32_t* xadj = iw;      // n+1
  int32_t* adj = iw + n + 1;
  for (int32_t i = 0; i <= n; ++i) xadj[i] = 0;
  int64_t total = 0;
  // Upper bound: each of the k nodes of an element can gain k - 1 neighbours. Elements (1,2,3) and
  // (2,3,4) give counts 2, 4, 4, 2 and a total of 12. Neighbours shared between elements are
  // counted repeatedly here and merged by insert.
  for (int32_t e = 1; e <= nel; ++e) {
    const int32_t k = mpmnpc[e] - mpmnpc[e - 1];
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) xadj[mmnpc[p - 1] - 1] += k - 1;
    total += static_cast<int64_t>(k) * (k - 1);
  }
  if (total > navail) {
    RENUMBERING_ERROR(kScratchExceeded, navail,
                      static_cast<int32_t>(std::min<int64_t>(total - navail, INT32_MAX)), 0, lpu,
                      ierr);
    return;
  }
  ninit = static_cast<int32_t>(total);
  // Prefix sums: xadj[i-1] = start of node i (1-based in adj).
  int32_t run = 1;
  // Turns the counts into start positions: 2, 4, 4, 2 becomes 1, 3, 7, 11, and the closing pointer
  // is 13.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = xadj[i];
    xadj[i] = run;
    run += c;
  }
  xadj[n] = run;
  // Zero marks a free slot, which cannot be mistaken for a neighbour because node numbers start at
  // 1.
  for (int32_t p = 0; p < ninit; ++p) adj[p] = 0;
  // Puts b into the first free slot of a's segment, or finds it there already. It fails only if
  // the segment is full of other nodes.
  auto insert = [&](int32_t a, int32_t b) -> bool {
    for (int32_t p = xadj[a - 1]; p < xadj[a]; ++p) {
      if (adj[p - 1] == b) return true;
      if (adj[p - 1] == 0) {
        adj[p - 1] = b;
        return true;
      }
    }
    return false;
  };
  for (int32_t e = 1; e <= nel; ++e) {
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
      const int32_t a = mmnpc[p - 1];
      for (int32_t q = p + 1; q < mpmnpc[e]; ++q) {
        const int32_t b = mmnpc[q - 1];
        // A node repeated within one element must not become its own neighbour.
        if (a == b) continue;
        if (!insert(a, b) || !insert(b, a)) {
          RENUMBERING_ERROR(kNoAdjacency, 0, 0, 0, lpu, ierr);
          return;
        }
      }
    }
  }
  // Compact.
  int32_t out = 1;
  // Packs the segments to the left in place. Writing never overtakes reading, since out is at most
  // p0, and xadj[i] still holds the old pointer when node i is handled. The two-triangle example
  // shrinks from 12 to 10 entries. A node without neighbours is an error, so every degree is at
  // least 1 afterwards.
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t p0 = xadj[i - 1], p1 = xadj[i];
    xadj[i - 1] = out;
    for (int32_t p = p0; p < p1 && adj[p - 1] != 0; ++p) adj[(out++) - 1] = adj[p - 1];
    if (xadj[i - 1] == out) {
      RENUMBERING_ERROR(kLonelyNode, minex ? minex[i - 1] : i, 0, 0, lpu, ierr);
      return;
    }
  }
  xadj[n] = out;
  nfinal = out - 1;
}

// Rooted level structure over the nodes with MNNN entry 0. Returns depth and width; stops
// early as soon as the widest level reaches wlimit.
void LEVEL_STRUCTURE(const Graph& g, int32_t* mnnn, int32_t root, int32_t wlimit, int32_t& depth,
                     int32_t& width, int32_t& nnodes) {
  int32_t* ls = g.lvlnod;  // 1-based through ls[k-1]
  int32_t* lp = g.lvlptr;
  ls[0] = root;
  mnnn[root - 1] = -9;  // visited mark
  int32_t nl = 1;
  lp[0] = 1;
  lp[1] = 2;
  int32_t cnt = 1;
  width = 1;
  depth = 1;
  // A run that ends on this test is incomplete: its depth and node count cover only the levels
  // reached so far. Only the break below means that the whole part has been visited.
  while (width < wlimit) {
    const int32_t b = lp[nl - 1], e = lp[nl];
    for (int32_t k = b; k < e; ++k) {
      const int32_t v = ls[k - 1];
      for (int32_t p = g.xadj[v - 1]; p < g.xadj[v]; ++p) {
        const int32_t w = g.adj[p - 1];
        if (mnnn[w - 1] == 0) {
          mnnn[w - 1] = -9;
          ls[(++cnt) - 1] = w;
        }
      }
    }
    // e is the first position after the current level, so this is the number of nodes just added:
    // with a root and three neighbours, e = 2 and cnt = 4 give 3.
    const int32_t lw = cnt + 1 - e;
    if (lw == 0) break;
    ++nl;
    lp[nl] = cnt + 1;
    width = std::max(width, lw);
    depth = nl;
  }
  nnodes = cnt;
  // Clears the visited marks, so that the next call sees the same unnumbered part. Nodes with
  // other nonzero entries were never entered and keep them.
  for (int32_t k = 1; k <= cnt; ++k) mnnn[ls[k - 1] - 1] = 0;
}

// Stable insertion sort of list (n entries) by ascending key.
void SORT_BY_KEY(int32_t n, int32_t* list, const Graph& g) {
  for (int32_t i = 1; i < n; ++i) {
    const int32_t v = list[i];
    const int32_t kv = g.degree(v);
    int32_t j = i - 1;
    while (j >= 0 && g.degree(list[j]) > kv) {
      list[j + 1] = list[j];
      --j;
    }
    list[j + 1] = v;
  }
}

// Start node s (0: automatic) and end node e of the part; leaves the distances from the end
// node in MNNN of the part's nodes and the end node's level structure in lvlnod.
void FIND_START_END(const Graph& g, int32_t* mnnn, int32_t& s, int32_t& e, int32_t& partsize) {
  // Takes the unnumbered node of lowest degree, the lowest node number on a tie. The degree also
  // counts neighbours that already have a number.
  if (s == 0) {
    int32_t best = INT32_MAX;
    for (int32_t i = 1; i <= g.n; ++i)
      if (mnnn[i - 1] == 0 && g.degree(i) < best) {
        best = g.degree(i);
        s = i;
      }
  }
  int32_t depth, width, nn;
  // With no effective width limit the structure is complete, so nn is the size of the whole part.
  LEVEL_STRUCTURE(g, mnnn, s, INT32_MAX, depth, width, nn);
  partsize = nn;
  int32_t* cand = g.extra;
  bool last_was_end = false;
  for (;;) {
    // Candidates: the last level, sorted by degree, first node of each degree.
    int32_t nc = 0;
    // The candidates are copied out because each LEVEL_STRUCTURE call below overwrites lvlnod and
    // lvlptr.
    for (int32_t k = g.lvlptr[depth - 1]; k < g.lvlptr[depth]; ++k) cand[nc++] = g.lvlnod[k - 1];
    SORT_BY_KEY(nc, cand, g);
    int32_t m = 0;
    for (int32_t k = 0; k < nc; ++k)
      if (m == 0 || g.degree(cand[k]) != g.degree(cand[m - 1])) cand[m++] = cand[k];
    // No level can be as wide as partsize + 1, so the first candidate is always run to completion.
    // It either causes a restart or becomes e, hence e is set when the loop ends.
    int32_t wlim = partsize + 1;
    e = 0;
    bool restart = false;
    for (int32_t k = 0; k < m; ++k) {
      const int32_t c = cand[k];
      int32_t dc, wc, nc2;
      LEVEL_STRUCTURE(g, mnnn, c, wlim, dc, wc, nc2);
      last_was_end = false;
      // Only a completed structure passes this test, so dc is a true depth here. Candidates at
      // least as wide as the best so far are dropped.
      if (wc < wlim) {
        // A deeper structure makes the candidate the new start node. lvlptr and lvlnod already
        // hold its levels, which the next round reads for its candidates. The depth grows at every
        // restart, so the search ends.
        if (dc > depth) {
          s = c;
          depth = dc;
          restart = true;
          break;
        }
        e = c;
        wlim = wc;
        last_was_end = true;
      }
    }
    if (!restart) break;
  }
  int32_t nn2;
  // If a later candidate was tried after e, its levels have replaced those of e and must be
  // rebuilt. Otherwise depth still fits: e lies in the last level of s, and its own structure is
  // no deeper, so both depths are equal.
  if (!last_was_end) LEVEL_STRUCTURE(g, mnnn, e, INT32_MAX, depth, width, nn2);
  for (int32_t l = 1; l <= depth; ++l)
    for (int32_t k = g.lvlptr[l - 1]; k < g.lvlptr[l]; ++k) mnnn[g.lvlnod[k - 1] - 1] = l - 1;
}

// Numbers one part from s, continuing at counter + 1. On entry mnnn must hold the distances and
// lvlnod the part's nodes, as FIND_START_END leaves them. During the run mnnn holds the state of a
// node, and any positive entry is a final number. In the path 1-2-3 with s = 1 the priorities
// start at -2, -5, -4 and the nodes get 1, 2, 3.
void NUMBER_COMPONENT(const Graph& g, int32_t* mnnn, int32_t s, int32_t partsize,
                      int32_t& counter) {
  constexpr int32_t kInactive = -2, kPreactive = -1, kActive = 0;
  int32_t* pri = g.extra;   // priority by node
  int32_t* q = g.lvlnod;    // the part's nodes, then the queue
  // Must finish before the queue is started, because both use lvlnod. A node at distance 3 with
  // degree 2 gets 3 - 2 * 3 = -3.
  for (int32_t k = 0; k < partsize; ++k) {
    const int32_t i = q[k];
    pri[i - 1] = mnnn[i - 1] - 2 * (g.degree(i) + 1);
    mnnn[i - 1] = kInactive;
  }
  int32_t nq = 1;
  q[0] = s;
  mnnn[s - 1] = kPreactive;
  while (nq > 0) {
    // Linear search for the highest priority; the earliest queue position wins a tie. The last
    // entry then fills the gap, so the queue keeps no order.
    int32_t best = 0;
    for (int32_t k = 1; k < nq; ++k)
      if (pri[q[k] - 1] > pri[q[best] - 1]) best = k;
    const int32_t v = q[best];
    q[best] = q[nq - 1];
    --nq;
    // For an active node this step is not needed: its neighbours were queued when it became
    // active. A node joins the queue only on leaving kInactive, so at most once, and the queue
    // fits in the n entries of lvlnod.
    if (mnnn[v - 1] == kPreactive) {
      for (int32_t p = g.xadj[v - 1]; p < g.xadj[v]; ++p) {
        const int32_t w = g.adj[p - 1];
        pri[w - 1] += 2;
        if (mnnn[w - 1] == kInactive) {
          mnnn[w - 1] = kPreactive;
          q[nq++] = w;
        }
      }
    }
    // The number must be set before the next loop, so that v is skipped as numbered when the
    // neighbours of its neighbours are raised.
    mnnn[v - 1] = ++counter;
    for (int32_t p = g.xadj[v - 1]; p < g.xadj[v]; ++p) {
      const int32_t w = g.adj[p - 1];
      if (mnnn[w - 1] != kPreactive) continue;
      // w moves onto the front, being next to a numbered node. It is already queued, so only its
      // own priority and those of its unnumbered neighbours change.
      mnnn[w - 1] = kActive;
      pri[w - 1] += 2;
      for (int32_t pp = g.xadj[w - 1]; pp < g.xadj[w]; ++pp) {
        const int32_t x = g.adj[pp - 1];
        if (mnnn[x - 1] > 0) continue;  // numbered
        pri[x - 1] += 2;
        if (mnnn[x - 1] == kInactive) {
          mnnn[x - 1] = kPreactive;
          q[nq++] = x;
        }
      }
    }
  }
}

// Measures both numberings over the same graph, so every node must have its final number. The sums
// start at n to count the diagonal, and each row adds its distance to its lowest neighbour: the
// path 1-2-3 in natural order has profile 3 + 0 + 1 + 1 = 5 and bandwidth 2. The 64-bit sums are
// capped at INT32_MAX.
void PROFILE_AND_BANDWIDTH(const Graph& g, const int32_t* mnnn, int32_t& prof_old,
                           int32_t& band_old, int32_t& prof_new, int32_t& band_new) {
  int64_t po = g.n, pn = g.n;
  int32_t bo = 0, bn = 0;
  for (int32_t i = 1; i <= g.n; ++i) {
    int32_t mo = i, mn = mnnn[i - 1];
    for (int32_t p = g.xadj[i - 1]; p < g.xadj[i]; ++p) {
      const int32_t j = g.adj[p - 1];
      mo = std::min(mo, j);
      mn = std::min(mn, mnnn[j - 1]);
    }
    const int32_t dol = i - mo, dnw = mnnn[i - 1] - mn;
    if (dol > 0) po += dol;
    if (dnw > 0) pn += dnw;
    bo = std::max(bo, dol);
    bn = std::max(bn, dnw);
  }
  prof_old = static_cast<int32_t>(std::min<int64_t>(po, INT32_MAX));
  prof_new = static_cast<int32_t>(std::min<int64_t>(pn, INT32_MAX));
  band_old = bo + 1;
  band_new = bn + 1;
}

// The nodes to number (returned): with option 1 the nodes that have a status-2 DOF and no
// status-1 DOF are left out and get the last numbers in node order; otherwise all of them.
int32_t MARK_RENUMBERED_NODES(const int32_t* madof, const int32_t* msc, int32_t* mnnn,
                              int32_t nnode, int32_t iopt) {
  if (iopt != kLateNodesLast) {
    for (int32_t k = 1; k <= nnode; ++k) mnnn[k - 1] = 0;
    return nnode;
  }
  int32_t ntodo = 0;
  // Node k owns DOFs madof[k-1] to madof[k] - 1. A node with neither status, or with no DOFs, is
  // numbered normally.
  for (int32_t k = 1; k <= nnode; ++k) {
    bool has1 = false, has2 = false;
    for (int32_t d = madof[k - 1]; d < madof[k]; ++d) {
      has1 = has1 || msc[d - 1] == kFreeDof;
      has2 = has2 || msc[d - 1] == kLateFreeDof;
    }
    mnnn[k - 1] = (has2 && !has1) ? -1 : 0;
    if (mnnn[k - 1] == 0) ++ntodo;
  }
  // Needs the complete count from the first pass: with 5 nodes of which 2 and 4 are left out,
  // ntodo is 3 and they get 4 and 5. Being nonzero, these entries also keep the nodes out of the
  // level structures.
  int32_t next = ntodo;
  for (int32_t k = 1; k <= nnode; ++k)
    if (mnnn[k - 1] == -1) mnnn[k - 1] = ++next;
  return ntodo;
}

}  // namespace

void SWSNUM(const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* minex, const int32_t* msc,
            const int32_t* madof, int32_t* iwork, int32_t* mnnn, int32_t nnode, int32_t nel,
            int32_t liwork, int32_t iprint, int32_t lpu, int32_t iopt, int32_t& istart,
            int32_t& ipct, int32_t& ierr) {
  ierr = 0;
  // Reports every bad reference before returning. The test must come first because BUILD_ADJACENCY
  // uses the node numbers as indices.
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
      const int32_t node = mmnpc[p - 1];
      if (node > nnode || node < 1) RENUMBERING_ERROR(kCorruptElement, e, node, nnode, lpu, ierr);
    }
  if (ierr < 0) return;
  // BUILD_ADJACENCY clears nnode + 1 pointers before it checks its own space, so these must fit
  // already.
  if (liwork < nnode + 1) {
    RENUMBERING_ERROR(kScratchExceeded, liwork, nnode + 1 - liwork, 0, lpu, ierr);
    return;
  }
  int32_t ninit = 0, nfinal = 0;
  BUILD_ADJACENCY(mpmnpc, mmnpc, minex, nnode, nel, iwork, liwork - nnode - 1, ninit, nfinal, lpu,
                  ierr);
  if (ierr < 0) return;
  const bool local = iprint >= 1 && lpu > 0;
  Rec r;
  if (local) {
    fio::blank(lpu, 3);
    fio::put(lpu, "     LOCAL PRINT FROM RENUMBERING ROUTINE SWSNUM:");
    fio::blank(lpu, 3);
    r.clear().A("     Initial size of adjacency array =").I(ninit, 8);
    fio::put(lpu, r);
    r.clear().A("     Final size of adjacency array   =").I(nfinal, 8);
    fio::put(lpu, r);
  }
  // Pointers take n + 1 words, the adjacency list nfinal, the level pointers n + 1, and lvlnod and
  // extra n each. With n = 4 and nfinal = 10 that is 28.
  const int64_t need = static_cast<int64_t>(nfinal) + 4LL * nnode + 2;
  if (liwork < need) {
    RENUMBERING_ERROR(kScratchExceeded, liwork, static_cast<int32_t>(need - liwork), 0, lpu, ierr);
    return;
  }
  Graph g;
  g.n = nnode;
  g.xadj = iwork;
  g.adj = iwork + nnode + 1;
  // Starts right after the compacted list, reusing the space that compaction released.
  g.lvlptr = g.adj + nfinal;
  g.lvlnod = g.lvlptr + nnode + 1;
  g.extra = g.lvlnod + nnode;

  const int32_t ntodo = MARK_RENUMBERED_NODES(madof, msc, mnnn, nnode, iopt);

  // istart is a number from minex, not a node index. If it is zero or not found, s stays 0 and the
  // start node is chosen automatically.
  int32_t s = 0;
  if (istart != 0)
    for (int32_t k = 1; k <= nnode; ++k)
      if (minex[k - 1] == istart) {
        s = k;
        break;
      }
  // A node that already has one of the last numbers cannot be the root of a part.
  if (s > 0 && mnnn[s - 1] != 0) s = 0;
  int32_t counter = 0;
  bool first = true;
  // Each pass numbers one connected part of at least one node. The caller's start node applies to
  // the first part only.
  while (counter < ntodo) {
    if (!first) s = 0;
    first = false;
    int32_t e = 0, partsize = 0;
    FIND_START_END(g, mnnn, s, e, partsize);
    if (local) {
      fio::blank(lpu, 3);
      r.clear().A("     Start node for current comp. of graph =").I(minex[s - 1], 8);
      fio::put(lpu, r);
      r.clear().A("     End node for current comp. of graph   =").I(minex[e - 1], 8);
      fio::put(lpu, r);
    }
    NUMBER_COMPONENT(g, mnnn, s, partsize, counter);
  }
  int32_t po, bo, pn, bn;
  PROFILE_AND_BANDWIDTH(g, mnnn, po, bo, pn, bn);
  // New profile as a percentage of the old, rounded down: 150 against 200 gives 75. The product is
  // formed in 64 bits to avoid overflow.
  ipct = static_cast<int32_t>(static_cast<int64_t>(pn) * 100 / po);
  // Returns the start node of the part numbered last, which need not be the one the caller asked
  // for.
  istart = s > 0 ? minex[s - 1] : 0;
  if (local) {
    fio::blank(lpu, 3);
    r.clear().A("     Profile length for \"old\" numbering =").I(po, 8);
    fio::put(lpu, r);
    r.clear().A("     Bandwidth for \"old\" numbering      =").I(bo, 8);
    fio::put(lpu, r);
    r.clear().A("     Profile length for \"new\" numbering =").I(pn, 8);
    fio::put(lpu, r);
    r.clear().A("     Bandwidth for \"new\" numbering      =").I(bn, 8);
    fio::put(lpu, r);
  }
}

}  // namespace vork
