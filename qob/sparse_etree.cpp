// Sparse solver, transformation: elimination tree of the SPR nodes, postorder, column counts,
// fundamental supernodes, the children order that keeps the multifrontal stack small, the
// element assembly sequence and the final equation numbers (every supernode owns a run of
// consecutive equations).
#include <algorithm>
#include <cstdint>

#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

void SPR_COPY_INTEGERS(int32_t n, const int32_t* x, int32_t incx, int32_t* y, int32_t incy) {
  if (n <= 0) return;
  int64_t ix = incx >= 0 ? 0 : static_cast<int64_t>(-incx) * (n - 1);
  int64_t iy = incy >= 0 ? 0 : static_cast<int64_t>(-incy) * (n - 1);
  for (int32_t k = 0; k < n; ++k, ix += incx, iy += incy) y[iy] = x[ix];
}

void SPR_SORT_ASCENDING(int32_t n, int32_t* list, int32_t& flag) {
  flag = 0;
  if (n < 1) {
    flag = -1;
    return;
  }
  if (n == 1) return;
  int32_t stack[2 * 25];
  int32_t sp = 0;
  int32_t lo = 0, hi = n - 1;
  for (;;) {
    if (hi - lo + 1 >= 10) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (list[mid] < list[lo]) std::swap(list[mid], list[lo]);
      if (list[hi] < list[lo]) std::swap(list[hi], list[lo]);
      if (list[hi] < list[mid]) std::swap(list[hi], list[mid]);
      const int32_t pivot = list[mid];
      int32_t i = lo, j = hi;
      while (i <= j) {
        while (list[i] < pivot) ++i;
        while (list[j] > pivot) --j;
        if (i <= j) {
          std::swap(list[i], list[j]);
          ++i;
          --j;
        }
      }
      // [lo, j] and [i, hi]: stack the larger, go on with the smaller.
      int32_t al = lo, ah = j, bl = i, bh = hi;
      if (ah - al > bh - bl) {
        std::swap(al, bl);
        std::swap(ah, bh);
      }
      if (sp >= 25) {
        flag = -1;
        return;
      }
      stack[2 * sp] = bl;
      stack[2 * sp + 1] = bh;
      ++sp;
      lo = al;
      hi = ah;
      continue;
    }
    if (sp == 0) break;
    --sp;
    lo = stack[2 * sp];
    hi = stack[2 * sp + 1];
  }
  for (int32_t i = 1; i < n; ++i) {
    const int32_t v = list[i];
    int32_t j = i - 1;
    while (j >= 0 && list[j] > v) {
      list[j + 1] = list[j];
      --j;
    }
    list[j + 1] = v;
  }
}

namespace {

constexpr FCStr kName("SPRTRS", 6);

// Sizes of a supernode of front f and width w: F = f(f+1)/2 of the front matrix and
// f w - w(w-1)/2 of its factored columns; counts above the int32 range are cut for MSPAR.
inline int64_t tri(int64_t f) { return f * (f + 1) / 2; }
inline int64_t block_size(int64_t f, int64_t w) { return f * w - w * (w - 1) / 2; }
inline int32_t capped(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

// The work of one SPRTRS call, step by step. The MSICA sections and MTREES are addressed through
// 1-based section views. IWORK holds eight regions of NSN words, reused from step to step as
// each step says, and one of max(NSN, NEL) + 1 words.
class Transformation {
 public:
  Transformation(int32_t* mspar, int32_t* msica, int32_t* mtrees, int32_t* meqn, int32_t* iwork)
      : sp_(mspar), lay_(MsicaLayout::of(mspar)), mtrees_(mtrees), meqn_(meqn) {
    nel_ = sp_.elements();
    n_ = sp_.spr_nodes();
    neq_ = sp_.equations();
    xelsn_ = section(msica, lay_.element_pointers());
    xsnel_ = section(msica, lay_.node_element_pointers());
    xsndof_ = section(msica, lay_.node_dof_pointers());
    sndof_ = section(msica, lay_.node_dofs());
    order_ = section(msica, lay_.ordering());
    elsn_ = section(msica, lay_.element_nodes());
    snel_ = section(msica, lay_.node_elements());
    for (int k = 0; k < 8; ++k) region_[k] = iwork - 1 + static_cast<int64_t>(k) * n_;
    extra_ = region_[7] + n_;
  }

  int32_t spr_nodes() const { return n_; }
  int32_t elements() const { return nel_; }
  int32_t supernodes() const { return S_; }

  void node_element_lists(int32_t* scratch) {
    SPR_NODE_ELEMENT_LISTS(xelsn_ + 1, elsn_ + 1, xsnel_ + 1, snel_ + 1, nel_, n_,
                           static_cast<int32_t>(lay_.nc), scratch);
  }
  void empty_tree();
  void elimination_tree();
  void postorder();
  void column_counts();
  void fundamental_supernodes();
  void supernodal_tree();
  void children_order();
  bool renumber_supernodes(int32_t lpu, int32_t& ierr);
  void element_sequence();
  void sizes();
  void equation_numbers();
  void final_words();

 private:
  int32_t* reg(int k) const { return region_[k]; }
  // f(r) for every SPR node r (numbered in the current order) below k that shares an element
  // with the k-th, once per element that couples them.
  template <class F>
  void for_each_lower_neighbour(int32_t k, F&& f) const {
    const int32_t x = order_[k];
    for (int32_t p = xsnel_[x]; p < xsnel_[x + 1]; ++p) {
      const int32_t el = snel_[p];
      for (int32_t q = xelsn_[el]; q < xelsn_[el + 1]; ++q) {
        const int32_t r = invp_[elsn_[q]];
        if (r < k) f(r);
      }
    }
  }

  SparseParams<int32_t> sp_;
  MsicaLayout lay_;
  int32_t* mtrees_;
  int32_t* meqn_;
  int32_t nel_ = 0, n_ = 0, neq_ = 0;
  const int32_t *xelsn_, *xsndof_, *sndof_, *elsn_;
  int32_t *xsnel_, *order_, *snel_;
  int32_t* region_[8];
  int32_t* extra_;  // max(NSN, NEL) + 1 words

  // Kept from step to step.
  int32_t* invp_ = nullptr;    // region 1: inverse ordering
  int32_t* parent_ = nullptr;  // region 2: tree parent, later of supernodes
  int32_t* wt_ = nullptr;      // region 3: equations of each SPR node, in the new order
  int32_t* cnt_eq_ = nullptr;  // region 5: column count in equations
  int32_t* cnt_sn_ = nullptr;  // region 4: column count in SPR nodes
  int32_t S_ = 0;
  int32_t* sfirst_ = nullptr;  // extra: first SPR node of each supernode
  int32_t* width_ = nullptr;   // region 1: w of each supernode
  int32_t* front_sz_ = nullptr;  // region 4: f of each supernode
  int32_t* M_ = nullptr;       // MTREES, 1-based
  int32_t* cptr_ = nullptr;
  int32_t* clist_ = nullptr;
  int32_t* front_ = nullptr;
  int32_t* newnum_ = nullptr;  // region 7
  int32_t* oldof_ = nullptr;   // region 8
  int32_t ng_ = 0, placed_ = 0;
};

// No free equations: an empty tree of no supernodes, groups or sequenced elements. Its MTREES
// (6 words) and MSIFA (2 words) sections are those of the general layout, so that the later
// phases accept it as they accept any other structure.
void Transformation::empty_tree() {
  int32_t* M = mtrees_ - 1;
  M[1] = neq_ + 1;  // first equation after the last supernode
  M[2] = 1;         // child pointer
  M[3] = 0;         // root count
  M[5] = 1;         // end of the element groups in the (empty) element sequence
  M[6] = 1;         // supernode after the last group
  sp_[kSprSpare10] = sp_.supernodes() = sp_.groups() = 0;
  sp_[kMsifaLength] = neq_ + 2;
  sp_[kMtreesLength] = 6;
}

// Elimination tree of the SPR nodes in the given order, from the element lists, with path
// compression of the ancestor links (region 3).
void Transformation::elimination_tree() {
  invp_ = reg(0);
  parent_ = reg(1);
  for (int32_t k = 1; k <= n_; ++k) invp_[order_[k]] = k;
  int32_t* anc = reg(2);
  for (int32_t k = 1; k <= n_; ++k) {
    parent_[k] = 0;
    anc[k] = 0;
    for_each_lower_neighbour(k, [&](int32_t r) {
      while (anc[r] != 0 && anc[r] != k) {
        const int32_t t = anc[r];
        anc[r] = k;
        r = t;
      }
      if (anc[r] == 0) {
        anc[r] = k;
        parent_[r] = k;
      }
    });
  }
}

// Children lists in increasing order (regions 7, 8), then the postorder from node NSN, roots
// downwards (stack in region 3, the list in region 6); the ordering, its inverse and the parent
// links are renumbered to the postorder (through regions 4 and 5).
void Transformation::postorder() {
  int32_t* head = reg(6);
  int32_t* sib = reg(7);
  for (int32_t k = 1; k <= n_; ++k) head[k] = sib[k] = 0;
  for (int32_t i = n_ - 1; i >= 1; --i) {
    const int32_t p = parent_[i];
    if (p) {
      sib[i] = head[p];
      head[p] = i;
    }
  }
  int32_t* plist = reg(5);
  int32_t* stack = reg(2);
  int32_t t = 0;
  for (int32_t r = n_; r >= 1; --r) {
    if (parent_[r] != 0) continue;
    int32_t top = 0;
    stack[++top] = r;
    while (top > 0) {
      const int32_t v = stack[top];
      const int32_t c = head[v];
      if (c) {
        head[v] = sib[c];
        stack[++top] = c;
      } else {
        plist[++t] = v;
        --top;
      }
    }
  }
  int32_t* invpost = reg(0);
  int32_t* new_order = reg(3);
  int32_t* new_parent = reg(4);
  for (int32_t k = 1; k <= n_; ++k) invpost[plist[k]] = k;
  for (int32_t k = 1; k <= n_; ++k) {
    new_order[k] = order_[plist[k]];
    const int32_t p = parent_[plist[k]];
    new_parent[k] = p ? invpost[p] : 0;
  }
  for (int32_t k = 1; k <= n_; ++k) {
    order_[k] = new_order[k];
    parent_[k] = new_parent[k];
  }
  for (int32_t k = 1; k <= n_; ++k) invp_[order_[k]] = k;
}

// Column counts in SPR nodes and in equations by row-subtree walks, the weight of an SPR node
// being its number of equations (marks in region 6).
void Transformation::column_counts() {
  wt_ = reg(2);
  cnt_sn_ = reg(3);
  cnt_eq_ = reg(4);
  int32_t* mark = reg(5);
  for (int32_t k = 1; k <= n_; ++k) {
    const int32_t x = order_[k];
    wt_[k] = xsndof_[x + 1] - xsndof_[x];
    cnt_sn_[k] = 1;
    cnt_eq_[k] = wt_[k];
    mark[k] = 0;
  }
  for (int32_t i = 1; i <= n_; ++i) {
    mark[i] = i;
    for_each_lower_neighbour(i, [&](int32_t r) {
      while (mark[r] != i) {
        mark[r] = i;
        ++cnt_sn_[r];
        cnt_eq_[r] += wt_[i];
        r = parent_[r];
      }
    });
  }
}

// Fundamental supernodes: SPR node j+1 joins the supernode of j when j's parent is j+1, j+1 has
// one child and j's count in SPR nodes is j+1's plus 1 (children counts in region 7, the
// supernode of each SPR node in region 8). Then each supernode's width, front and parent.
void Transformation::fundamental_supernodes() {
  int32_t* nchild = reg(6);
  int32_t* snode = reg(7);
  for (int32_t k = 1; k <= n_; ++k) nchild[k] = 0;
  for (int32_t k = 1; k <= n_; ++k)
    if (parent_[k]) ++nchild[parent_[k]];
  S_ = 0;
  sfirst_ = extra_;
  for (int32_t k = 1; k <= n_; ++k) {
    if (k > 1 && parent_[k - 1] == k && nchild[k] == 1 && cnt_sn_[k - 1] == cnt_sn_[k] + 1) {
      snode[k] = S_;
    } else {
      snode[k] = ++S_;
      sfirst_[S_] = k;
    }
  }
  sfirst_[S_ + 1] = n_ + 1;
  width_ = reg(0);
  front_sz_ = reg(3);  // over the counts in SPR nodes, read no more
  int32_t* spar = reg(1);
  for (int32_t s = 1; s <= S_; ++s) {
    int32_t w = 0;
    for (int32_t k = sfirst_[s]; k < sfirst_[s + 1]; ++k) w += wt_[k];
    width_[s] = w;
    front_sz_[s] = cnt_eq_[sfirst_[s]];
    const int32_t p = parent_[sfirst_[s + 1] - 1];
    spar[s] = p ? snode[p] : 0;
  }
  parent_ = spar;  // the supernodal tree from here on
}

// The supernodal tree into MTREES: first SPR node of each supernode, child pointers, child
// lists (children in increasing order, the roots at the end as minus their numbers, the root
// count last) and fronts (children counts in region 7).
void Transformation::supernodal_tree() {
  const MtreesLayout mt{S_};
  M_ = mtrees_ - 1;
  cptr_ = section(mtrees_, mt.child_pointers());
  clist_ = section(mtrees_, mt.child_list());
  front_ = section(mtrees_, mt.row_pointers());
  int32_t* cc = reg(6);
  for (int32_t s = 1; s <= S_; ++s) cc[s] = 0;
  int32_t nroot = 0;
  for (int32_t s = 1; s <= S_; ++s) {
    if (parent_[s]) ++cc[parent_[s]];
    else ++nroot;
  }
  cptr_[1] = 1;
  for (int32_t s = 1; s <= S_; ++s) cptr_[s + 1] = cptr_[s] + cc[s];
  for (int32_t s = 1; s <= S_; ++s) cc[s] = cptr_[s];
  int32_t rpos = cptr_[S_ + 1];
  for (int32_t s = 1; s <= S_; ++s) {
    if (parent_[s]) clist_[cc[parent_[s]]++] = s;
    else clist_[rpos++] = -s;
  }
  clist_[S_ + 1] = nroot;
  for (int32_t s = 1; s <= S_; ++s) {
    front_[s] = front_sz_[s];
    M_[s] = sfirst_[s];
  }
  M_[S_ + 1] = n_ + 1;
}

// The children of every supernode by decreasing peak - update size, which keeps the stack of
// the multifrontal method small (peaks in region 5, clamped; update sizes in region 6).
void Transformation::children_order() {
  int32_t* peak = reg(4);
  int32_t* usz = reg(5);
  for (int32_t s = 1; s <= S_; ++s) {
    const int64_t Fs = tri(front_sz_[s]);
    const int32_t c0 = cptr_[s], c1 = cptr_[s + 1];
    int64_t pk = Fs;
    if (c1 > c0) {
      for (int32_t i = c0 + 1; i < c1; ++i) {
        const int32_t v = clist_[i];
        const int64_t kv = static_cast<int64_t>(peak[v]) - usz[v];
        int32_t j = i - 1;
        while (j >= c0 && static_cast<int64_t>(peak[clist_[j]]) - usz[clist_[j]] < kv) {
          clist_[j + 1] = clist_[j];
          --j;
        }
        clist_[j + 1] = v;
      }
      int64_t sumu = 0;
      pk = 0;
      for (int32_t i = c0; i < c1; ++i) {
        pk = std::max(pk, sumu + peak[clist_[i]]);
        sumu += usz[clist_[i]];
      }
      pk = std::max(pk, sumu + Fs);
    }
    peak[s] = capped(pk);
    usz[s] = capped(tri(front_sz_[s] - width_[s]));
  }
}

// The supernodes renumbered in the postorder that visits children in the new order, the
// highest root first (new numbers in region 7, old ones in region 8, the stack in region 2 and
// the child iterators in region 3). The child lists are permuted in the spare MTREES space
// behind the fronts and copied back; the SPR-node ordering, widths and fronts follow (through
// regions 3, 5 and 6). False after a failed sort of the roots.
bool Transformation::renumber_supernodes(int32_t lpu, int32_t& ierr) {
  newnum_ = reg(6);
  oldof_ = reg(7);
  {
    int32_t* stack = reg(1);
    int32_t* iter = reg(2);
    for (int32_t s = 1; s <= S_; ++s) iter[s] = cptr_[s];
    int32_t t = 0;
    const int32_t r0 = cptr_[S_ + 1];
    for (int32_t ir = r0 + clist_[S_ + 1] - 1; ir >= r0; --ir) {
      const int32_t r = -clist_[ir];
      int32_t top = 0;
      stack[++top] = r;
      while (top > 0) {
        const int32_t v = stack[top];
        if (iter[v] < cptr_[v + 1]) {
          stack[++top] = clist_[iter[v]++];
        } else {
          ++t;
          newnum_[v] = t;
          oldof_[t] = v;
          --top;
        }
      }
    }
  }
  const MtreesLayout mt{S_};
  int32_t* nptr = section(mtrees_, mt.element_sequence());  // S+1
  int32_t* nlist = nptr + S_ + 1;                            // S+1
  nptr[1] = 1;
  int32_t pos = 1;
  for (int32_t t = 1; t <= S_; ++t) {
    const int32_t s = oldof_[t];
    for (int32_t i = cptr_[s]; i < cptr_[s + 1]; ++i) nlist[pos++] = newnum_[clist_[i]];
    nptr[t + 1] = pos;
  }
  const int32_t nroot = clist_[S_ + 1];
  const int32_t r0 = pos;
  for (int32_t i = cptr_[S_ + 1]; i < cptr_[S_ + 1] + nroot; ++i) nlist[pos++] = newnum_[-clist_[i]];
  int32_t flag = 0;
  if (nroot > 1) SPR_SORT_ASCENDING(nroot, nlist + r0, flag);
  if (flag != 0) {
    ierr = -3;
    SPR_ERROR(kSprSprInconsistent, kName, 0, 0, 0, lpu, ierr);
    return false;
  }
  for (int32_t i = r0; i < pos; ++i) nlist[i] = -nlist[i];
  nlist[S_ + 1] = nroot;
  for (int32_t i = 1; i <= S_ + 1; ++i) {
    cptr_[i] = nptr[i];
    clist_[i] = nlist[i];
  }
  int32_t* nord = reg(2);
  int32_t* nw = reg(4);
  int32_t* nf = reg(5);
  int32_t k = 0;
  for (int32_t t = 1; t <= S_; ++t) {
    const int32_t s = oldof_[t];
    M_[t] = k + 1;
    for (int32_t j = sfirst_[s]; j < sfirst_[s + 1]; ++j) nord[++k] = order_[j];
    nw[t] = width_[s];
    nf[t] = front_sz_[s];
  }
  M_[S_ + 1] = n_ + 1;
  for (int32_t j = 1; j <= n_; ++j) order_[j] = nord[j];
  for (int32_t t = 1; t <= S_; ++t) {
    width_[t] = nw[t];
    front_sz_[t] = nf[t];
    front_[t] = nf[t];
  }
  return true;
}

// Each element goes to the group of the first supernode (in the final order) one of whose SPR
// nodes it contains; a supernode that receives elements opens a group. The group starts and
// supernodes are written behind the sequence (the supernodes collected in region 2 first);
// "placed" marks in the extra region.
void Transformation::element_sequence() {
  int32_t ne_placed = 0;
  for (int32_t e = 1; e <= nel_; ++e)
    if (xelsn_[e + 1] > xelsn_[e]) ++ne_placed;
  int32_t* placed = extra_;
  for (int32_t e = 1; e <= nel_; ++e) placed[e] = 0;
  const MtreesLayout mt{S_, 0, ne_placed};
  int32_t* eseq = section(mtrees_, mt.element_sequence());
  int32_t* gstart = section(mtrees_, mt.group_starts());
  int32_t* gsn = reg(1);
  int32_t pos = 0;
  int64_t sumF = 0;
  int32_t maxeq = 0;
  ng_ = 0;
  for (int32_t t = 1; t <= S_; ++t) {
    const int32_t before = pos;
    for (int32_t k = M_[t]; k < M_[t + 1]; ++k) {
      const int32_t x = order_[k];
      for (int32_t p = xsnel_[x]; p < xsnel_[x + 1]; ++p) {
        const int32_t el = snel_[p];
        if (placed[el]) continue;
        placed[el] = 1;
        eseq[++pos] = el;
        int32_t neqe = 0;
        for (int32_t q = xelsn_[el]; q < xelsn_[el + 1]; ++q) {
          const int32_t y = elsn_[q];
          neqe += xsndof_[y + 1] - xsndof_[y];
        }
        maxeq = std::max(maxeq, neqe);
      }
    }
    if (pos > before) {
      ++ng_;
      gstart[ng_] = before + 1;
      gsn[ng_] = t;
      sumF += tri(front_sz_[t]);
    }
  }
  gstart[ng_ + 1] = pos + 1;
  int32_t* gsup = gstart + ng_ + 1;
  for (int32_t g = 1; g <= ng_; ++g) gsup[g] = gsn[g];
  gsup[ng_ + 1] = S_ + 1;
  placed_ = pos;
  sp_[kSequencedElements] = pos;
  sp_[kGroupFrontSum] = capped(sumF);
  sp_[kLargestElementEquations] = maxeq;
}

// The first equation of each supernode, the largest front and width, the factor size and the
// stack simulation of the factorisation: push each front, pop the children's update matrices
// and the factored columns.
void Transformation::sizes() {
  {
    int32_t e = 1;
    for (int32_t t = 1; t <= S_; ++t) {
      M_[t] = e;
      e += width_[t];
    }
    M_[S_ + 1] = e;
  }
  int32_t maxf = 0, maxw = 0;
  int64_t sumf = 0, nfac = 0;
  int64_t stack_total = 0, stack_peak = 0;
  int32_t mats = 0, mats_peak = 0;
  for (int32_t t = 1; t <= S_; ++t) {
    maxf = std::max(maxf, front_sz_[t]);
    maxw = std::max(maxw, width_[t]);
    sumf += front_sz_[t];
    nfac += block_size(front_sz_[t], width_[t]);
    stack_total += tri(front_sz_[t]);
    ++mats;
    stack_peak = std::max(stack_peak, stack_total);
    mats_peak = std::max(mats_peak, mats);
    for (int32_t i = cptr_[t]; i < cptr_[t + 1]; ++i) {
      const int32_t c = clist_[i];
      stack_total -= tri(front_sz_[c] - width_[c]);
      --mats;
    }
    stack_total -= block_size(front_sz_[t], width_[t]);
    if (front_sz_[t] == width_[t]) --mats;
  }
  sp_[kLargestFront] = maxf;
  sp_[kLargestWidth] = maxw;
  sp_[kRowListLength] = capped(sumf);
  sp_[kFactorEntries] = capped(nfac);
  sp_[kStackPeak] = capped(stack_peak);
  sp_[kMatricesPeak] = mats_peak;
}

// New equation numbers: SPR nodes in the final order, the DOFs of each in DOF-list order.
void Transformation::equation_numbers() {
  int32_t e = 0;
  for (int32_t k = 1; k <= n_; ++k) {
    const int32_t x = order_[k];
    for (int32_t p = xsndof_[x]; p < xsndof_[x + 1]; ++p) meqn_[sndof_[p] - 1] = ++e;
  }
}

void Transformation::final_words() {
  sp_[kSprSpare10] = 0;
  sp_.supernodes() = S_;
  sp_.groups() = ng_;
  sp_[kMsifaLength] = capped(2LL * S_ + sp_.row_list_length() + neq_ + 2);
  sp_[kMtreesLength] = 2 * ng_ + 4 * S_ + placed_ + 6;
}

// A length check of SPRTRS: MSPAR(1) = status, IERR = -2 and the message of `code`.
void space_error(int32_t* mspar, int32_t code, int32_t status, int32_t lpu, int32_t& ierr) {
  SparseParams(mspar).status() = status;
  ierr = -2;
  SPR_ERROR(code, kName, 0, 0, 0, lpu, ierr);
}

}  // namespace

void SPRTRS(int32_t* mspar, int32_t* msica, int32_t* mtrees, int32_t* meqn, int32_t ndof,
            int32_t* iwork, double* rstat, int32_t lpu, int32_t& ierr) {
  (void)ndof;
  if (qob::preceding_spr_error(mspar, kSprTransformed, kName, lpu, ierr)) return;
  ierr = 0;
  SparseParams sp(mspar);
  const int64_t l36 = sp[kMtreesGrant], l38 = sp[kTransformationWork];
  const MsicaLayout lay = MsicaLayout::of(mspar);
  const int64_t n = lay.nsn, nel = lay.nel;

  // Space checks.
  if (sp[kMsicaLength] < lay.length()) return space_error(mspar, kSprMsicaShort, -2, lpu, ierr);
  if (l38 < 5 * n) return space_error(mspar, kSprMsicaShort, -3, lpu, ierr);

  Transformation tr(mspar, msica, mtrees, meqn, iwork);
  // The SPR-node element lists, when no renumbering made them.
  if (sp.status() == kSprAssembled) tr.node_element_lists(iwork);
  sp.status() = kSprTransformed;
  if (rstat)
    for (int k = 0; k < 4; ++k) rstat[k] = 0.0;
  if (n == 0) return tr.empty_tree();
  // The work below keeps eight arrays of NSN words and one of max(NSN, NEL) + 1 words in
  // IWORK, and MTREES grows to 6 x NSN + NEL + 6 words at most: the lengths the symbolic
  // assembly sets. Shorter arrays (inconsistent control data) are refused before any of that
  // work starts, so that nothing is written past either array.
  if (l36 < 6 * n + nel + 6 || l38 < 8 * n + std::max(n, nel) + 1)
    return space_error(mspar, kSprMtreesShort, -3, lpu, ierr);

  // Elimination tree and postorder.
  tr.elimination_tree();
  tr.postorder();
  if (l36 < 6 * n + nel + 5 || l38 < 9 * n + 1)
    return space_error(mspar, kSprMtreesShort, -3, lpu, ierr);

  // Column counts.
  tr.column_counts();
  if (l38 < 8 * n + 2) return space_error(mspar, kSprIworkShort, -3, lpu, ierr);

  // Fundamental supernodes and the supernodal tree.
  tr.fundamental_supernodes();
  const int64_t S = tr.supernodes();
  if (l36 < 6 * S + 5 || l38 < 2 * n + 4 * S + 1)
    return space_error(mspar, kSprMtreesShort, -3, lpu, ierr);
  tr.supernodal_tree();

  // Children order and renumbering of the supernodes.
  tr.children_order();
  if (!tr.renumber_supernodes(lpu, ierr)) return;
  if (l36 < 6 * S + nel + 6 || l38 < n + S + nel)
    return space_error(mspar, kSprMtreesShort, -3, lpu, ierr);

  // Element sequence, sizes, equation numbers.
  tr.element_sequence();
  tr.sizes();
  tr.equation_numbers();
  tr.final_words();
}

}  // namespace vork
