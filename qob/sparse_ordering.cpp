// Sparse solver, equation renumbering: multiple minimum degree ordering of the SPR nodes on the
// element (quotient-graph) form of the system. The finite elements are the initial elements;
// eliminating a node absorbs its elements into one new element; nodes whose element lists
// become equal are merged into supernodes, and nodes left inside the new element alone are
// eliminated with it (mass elimination).
#include <cstdint>

#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

constexpr int32_t kTagLimit = 1 << 30;

struct MinimumDegree {
  int32_t n = 0, ne = 0, nc = 0;
  // 1-based views (index 1..size)
  int32_t* inv = nullptr;     // forward links / -number / -representative
  int32_t* epos = nullptr;    // element -> position of its length word in estore (0 absorbed)
  int32_t* estore = nullptr;  // nc + ne words
  int32_t* npos = nullptr;    // node -> position of its length word in nstore
  int32_t* nstore = nullptr;  // nc + n words
  int32_t* dhead = nullptr;   // list heads, index degree + 1
  int32_t* weight = nullptr;
  int32_t* newel = nullptr;
  int32_t* cnt = nullptr;
  int32_t* cand = nullptr;
  int32_t* tag = nullptr;
  int32_t* bwd = nullptr;     // backward links (the ordering section of MSICA)
  int32_t ecap = 0, elast = 0;
  int32_t curtag = 0;
  int32_t nnew = 0;
  int32_t md = 1;             // minimum degree list index

  void bump_tag() {
    if (++curtag >= kTagLimit) {
      for (int32_t i = 1; i <= n; ++i)
        if (tag[i] < kTagLimit) tag[i] = 0;
      curtag = 1;
    }
  }
  void unlink(int32_t j) {
    const int32_t b = bwd[j], f = inv[j];
    if (b > 0) inv[b] = f;
    else dhead[-b] = f;
    if (f > 0) bwd[f] = b;
    bwd[j] = 0;
    inv[j] = 0;
  }
  void insert(int32_t j, int32_t deg) {
    const int32_t idx = deg + 1;
    const int32_t h = dhead[idx];
    inv[j] = h;
    bwd[j] = -idx;
    if (h > 0) bwd[h] = j;
    dhead[idx] = j;
    if (idx < md) md = idx;
  }

  void compress() {
    // Live blocks get -(element) in their length word; the length goes to epos meanwhile.
    for (int32_t e = 1; e <= ne; ++e) {
      const int32_t p = epos[e];
      if (p == 0) continue;
      epos[e] = estore[p];
      estore[p] = -e;
    }
    int32_t p = 1, q = 1;
    while (p <= elast) {
      const int32_t h = estore[p];
      if (h < 0) {
        const int32_t e = -h;
        const int32_t len = epos[e];
        estore[q] = len;
        for (int32_t k = 1; k <= len; ++k) estore[q + k] = estore[p + k];
        epos[e] = q;
        q += len + 1;
        p += len + 1;
      } else {
        p += h + 1;
      }
    }
    elast = q - 1;
  }

  // The `count` lists of `ptr` (0-based pointers into `list`) into `store`, each preceded by its
  // length, `pos` receiving where each begins; returns the last word used.
  static int32_t store_lists(int32_t count, const int32_t* ptr, const int32_t* list, int32_t* pos,
                             int32_t* store) {
    int32_t p = 1;
    for (int32_t j = 1; j <= count; ++j) {
      const int32_t len = ptr[j] - ptr[j - 1];
      pos[j] = p;
      store[p] = len;
      for (int32_t k = 0; k < len; ++k) store[p + 1 + k] = list[ptr[j - 1] - 1 + k];
      p += len + 1;
    }
    return p - 1;
  }

  void init(const int32_t* xelsn, const int32_t* elsn, const int32_t* xsnel, const int32_t* snel) {
    elast = store_lists(ne, xelsn, elsn, epos, estore);
    store_lists(n, xsnel, snel, npos, nstore);
    for (int32_t j = 1; j <= n; ++j) {
      weight[j] = 1;
      tag[j] = 0;
      cnt[j] = 0;
      dhead[j] = 0;
      bwd[j] = 0;
      inv[j] = 0;
    }
    curtag = 0;
    for (int32_t j = 1; j <= n; ++j) {
      bump_tag();
      tag[j] = curtag;
      int32_t deg = 0;
      const int32_t pj = npos[j];
      for (int32_t k = 1; k <= nstore[pj]; ++k) {
        const int32_t pe = epos[nstore[pj + k]];
        for (int32_t m = 1; m <= estore[pe]; ++m) {
          const int32_t x = estore[pe + m];
          if (tag[x] != curtag) {
            tag[x] = curtag;
            ++deg;
          }
        }
      }
      insert(j, deg);
    }
    for (int32_t j = 1; j <= n; ++j) tag[j] = 0;
    curtag = 0;
  }

  void eliminate(int32_t v) {
    int32_t newlen = 0;
    int32_t largest = 0, largest_len = -1;
    const int32_t pv = npos[v];
    const int32_t nv = nstore[pv];
    tag[v] = curtag;
    for (int32_t k = 1; k <= nv; ++k) {
      const int32_t el = nstore[pv + k];
      const int32_t pe = epos[el];
      if (pe == 0) continue;
      const int32_t len = estore[pe];
      if (len > largest_len) {
        largest_len = len;
        largest = el;
      }
      for (int32_t m = 1; m <= len; ++m) {
        const int32_t x = estore[pe + m];
        if (weight[x] == 0 || tag[x] == curtag || inv[x] < 0) continue;
        tag[x] = curtag;
        cand[++newlen] = x;
        if (bwd[x] != 0) unlink(x);
      }
    }
    if (largest == 0) return;
    const int32_t lp = epos[largest];
    for (int32_t k = 1; k <= nv; ++k) epos[nstore[pv + k]] = 0;
    // Node lists: drop the absorbed elements, append the new one.
    int32_t kept = 0;
    for (int32_t i = 1; i <= newlen; ++i) {
      const int32_t x = cand[i];
      const int32_t px = npos[x];
      const int32_t lx = nstore[px];
      int32_t out = 0;
      for (int32_t k = 1; k <= lx; ++k) {
        const int32_t el = nstore[px + k];
        if (epos[el] != 0) nstore[px + (++out)] = el;
      }
      nstore[px + (++out)] = largest;
      nstore[px] = out;
      if (out == 1) {  // inside the new element alone: eliminated with v
        weight[v] += weight[x];
        weight[x] = 0;
        inv[x] = -v;
      } else {
        cand[++kept] = x;
      }
    }
    newlen = kept;
    if (newlen == 0) return;
    int32_t p;
    if (newlen <= largest_len) {
      p = lp;
      const int32_t left = largest_len - newlen;
      if (left >= 1) estore[lp + 1 + newlen] = left - 1;
    } else {
      if (elast + newlen + 1 > ecap) compress();
      p = elast + 1;
      elast += newlen + 1;
    }
    estore[p] = newlen;
    for (int32_t i = 1; i <= newlen; ++i) estore[p + i] = cand[i];
    epos[largest] = p;
    newel[++nnew] = largest;
  }

  void update() {
    for (int32_t ie = 1; ie <= nnew; ++ie) {
      const int32_t el = newel[ie];
      const int32_t pe = epos[el];
      if (pe == 0) continue;
      for (int32_t m = 1; m <= estore[pe]; ++m) {
        const int32_t x = estore[pe + m];
        if (weight[x] == 0 || bwd[x] != 0 || inv[x] < 0) continue;
        const int32_t px = npos[x];
        const int32_t lx = nstore[px];
        // Nodes whose element list equals x's are merged into x.
        int32_t nc2 = 0;
        for (int32_t k = 1; k <= lx; ++k) {
          const int32_t pk = epos[nstore[px + k]];
          for (int32_t q = 1; q <= estore[pk]; ++q) {
            const int32_t y = estore[pk + q];
            if (y == x || weight[y] == 0) continue;
            if (cnt[y] == 0) cand[++nc2] = y;
            ++cnt[y];
          }
        }
        for (int32_t i = 1; i <= nc2; ++i) {
          const int32_t y = cand[i];
          if (cnt[y] == lx && nstore[npos[y]] == lx && bwd[y] == 0 && inv[y] >= 0) {
            weight[x] += weight[y];
            weight[y] = 0;
            inv[y] = -x;
          }
          cnt[y] = 0;
        }
        bump_tag();
        tag[x] = curtag;
        int32_t deg = 0;
        for (int32_t k = 1; k <= lx; ++k) {
          const int32_t pk = epos[nstore[px + k]];
          for (int32_t q = 1; q <= estore[pk]; ++q) {
            const int32_t y = estore[pk + q];
            if (weight[y] == 0 || tag[y] == curtag) continue;
            tag[y] = curtag;
            deg += weight[y];
          }
        }
        insert(x, deg);
      }
    }
  }

  // Merged nodes are numbered right after their representative; the ordering is built.
  void number(int32_t* order) {
    int32_t* perm = cnt;
    for (int32_t j = 1; j <= n; ++j) perm[j] = weight[j] > 0 ? -inv[j] : inv[j];
    for (int32_t j = 1; j <= n; ++j) {
      if (perm[j] > 0) continue;
      int32_t f = j;
      while (perm[f] <= 0) f = -perm[f];
      const int32_t root = f;
      const int32_t num = perm[root] + 1;
      inv[j] = -num;
      perm[root] = num;
      f = j;
      for (;;) {
        const int32_t nextf = -perm[f];
        if (nextf <= 0) break;
        perm[f] = -root;
        f = nextf;
      }
    }
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t num = -inv[j];
      inv[j] = num;
      order[num - 1] = j;
    }
    for (int32_t j = 1; j <= n; ++j) cnt[j] = 0;
  }

  void run(int32_t* order) {
    int32_t num = 1;
    // Nodes without neighbours first, head first.
    int32_t j = dhead[1];
    while (j > 0) {
      const int32_t next = inv[j];
      bwd[j] = 0;
      inv[j] = -num;
      num += weight[j];
      tag[j] = kTagLimit;
      j = next;
    }
    dhead[1] = 0;
    curtag = 1;
    md = 2;
    while (num <= n) {
      while (md <= n && dhead[md] == 0) ++md;
      if (md > n) break;  // cannot happen while nodes remain
      nnew = 0;
      const int32_t list = md;
      bool done = false;
      while (dhead[list] != 0) {
        const int32_t v = dhead[list];
        unlink(v);
        inv[v] = -num;
        if (num + weight[v] > n) {
          done = true;
          break;
        }
        bump_tag();
        eliminate(v);
        num += weight[v];
      }
      if (done || num > n) break;
      md = list;
      update();
    }
    number(order);
  }
};

}  // namespace

void SPR_NODE_ELEMENT_LISTS(const int32_t* xelnd, const int32_t* elnd, int32_t* xndel,
                            int32_t* ndel, int32_t nel, int32_t nsn, int32_t nc, int32_t* scratch) {
  (void)nc;
  for (int32_t k = 0; k < nsn; ++k) scratch[k] = 0;
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t p = xelnd[e - 1]; p < xelnd[e]; ++p) ++scratch[elnd[p - 1] - 1];
  xndel[0] = 1;
  for (int32_t k = 1; k <= nsn; ++k) {
    xndel[k] = xndel[k - 1] + scratch[k - 1];
    scratch[k - 1] = xndel[k - 1];
  }
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t p = xelnd[e - 1]; p < xelnd[e]; ++p) {
      const int32_t k = elnd[p - 1];
      ndel[(scratch[k - 1]++) - 1] = e;
    }
}

void SPRRNM(int32_t* mspar, int32_t* msica, int32_t* iwork, int32_t lpu, int32_t& ierr) {
  if (qob::preceding_spr_error(mspar, kSprRenumbered, "SPRRNM", lpu, ierr)) return;
  SparseParams(mspar).status() = kSprRenumbered;
  ierr = 0;
  const MsicaLayout lay = MsicaLayout::of(mspar);
  const int32_t nel = static_cast<int32_t>(lay.nel), nsn = static_cast<int32_t>(lay.nsn);
  const int32_t nc = static_cast<int32_t>(lay.nc);
  const int32_t* xelsn = first_entry(msica, lay.element_pointers());
  int32_t* xsnel = first_entry(msica, lay.node_element_pointers());
  int32_t* order = first_entry(msica, lay.ordering());
  const int32_t* elsn = first_entry(msica, lay.element_nodes());
  int32_t* snel = first_entry(msica, lay.node_elements());

  // The work arrays, carved in this order from IWORK (MSPAR(37) words).
  MinimumDegree md;
  md.n = nsn;
  md.ne = nel;
  md.nc = nc;
  int32_t* w = iwork;
  auto carve = [&](int32_t len) {
    int32_t* p = w - 1;  // 1-based view
    w += len;
    return p;
  };
  md.inv = carve(nsn);
  md.epos = carve(nel);
  md.estore = carve(nc + nel);
  md.npos = carve(nsn);
  md.nstore = carve(nc + nsn);
  md.dhead = carve(nsn);
  md.weight = carve(nsn);
  md.newel = carve(nel);
  md.cnt = carve(nsn);
  md.cand = carve(nsn);
  md.tag = carve(nsn);
  md.bwd = order - 1;
  md.ecap = nc + nel;
  // The transposed lists first use the candidate area as scratch.
  SPR_NODE_ELEMENT_LISTS(xelsn, elsn, xsnel, snel, nel, nsn, nc, md.cand + 1);
  if (nsn == 0) return;
  md.init(xelsn, elsn, xsnel, snel);
  md.run(order);
}

}  // namespace vork
