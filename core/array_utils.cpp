/*
 * Elementwise loops over caller-owned arrays, plus a heap sort that orders an index vector and
 * leaves the values in place. The three constant operations share one length test, which reports
 * through the trace and makes them return before touching the array.
 */
#include "core/array_utils.h"

#include <cmath>

#include "core/trace.h"

namespace vork {

namespace {

bool length_ok(int32_t n, FCStr name, int32_t lpu, int32_t& ierr) {
  if (n >= 1) return true;
  ierr = -1;
  TRACE_ERROR_RETURN(name, 500, lpu, ierr);
  return false;
}

}  // namespace

void CONADD(float* a, int32_t n, float c, int32_t lpu, int32_t& ierr) {
  if (!length_ok(n, "CONADD", lpu, ierr)) return;
  for (int32_t i = 0; i < n; ++i) a[i] += c;
}

void CONMUL(float* a, int32_t n, float c, int32_t lpu, int32_t& ierr) {
  if (!length_ok(n, "CONMUL", lpu, ierr)) return;
  for (int32_t i = 0; i < n; ++i) a[i] *= c;
}

void CONSET(float* a, int32_t n, float c, int32_t lpu, int32_t& ierr) {
  if (!length_ok(n, "CONSET", lpu, ierr)) return;
  for (int32_t i = 0; i < n; ++i) a[i] = c;
}

// With n < 1 nothing is copied, yet ierr is still cleared.
void COPY_INT_ARRAY(const int32_t* src, int32_t* dst, int32_t n, int32_t /*lpu*/, int32_t& ierr) {
  for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
  ierr = 0;
}

void INDEX_HEAP_SORT(int32_t n, const float* v, int32_t* index) {
  if (n < 1) return;
  // The sort is stated on 1-based positions: ix(k) is index[k - 1], val(t) is v[t - 1].
  // Positions are 64-bit so that doubling a child position near the int32 limit cannot wrap.
  const auto ix = [index](int64_t k) -> int32_t& { return index[k - 1]; };
  const auto val = [v](int32_t t) { return v[t - 1]; };
  for (int32_t i = 1; i <= n; ++i) ix(i) = i;
  // A single element must leave here: below, r would drop to 0 and miss the r == 1 exit.
  if (n == 1) return;
  int64_t l = n / 2 + 1;
  int64_t r = n;
  for (;;) {
    int32_t t;
    float q;
    // While l > 1 the heap is being built; afterwards each pass moves the root, the largest value,
    // to position r and re-sinks the displaced index. For v = {3, 1, 2} the result is {2, 3, 1}.
    if (l > 1) {
      --l;
      t = ix(l);
      q = val(t);
    } else {
      t = ix(r);
      q = val(t);
      ix(r) = ix(1);
      --r;
      if (r == 1) {
        ix(1) = t;
        return;
      }
    }
    int64_t i = l;
    int64_t j = 2 * l;
    while (j <= r) {
      // Without j < r, the comparison could read an already sorted entry or run past the array.
      if (j < r && val(ix(j)) < val(ix(j + 1))) ++j;
      if (q < val(ix(j))) {
        ix(i) = ix(j);
        i = j;
        j *= 2;
      } else {
        j = r + 1;
      }
    }
    ix(i) = t;
  }
}

float VECTOR_NORM(const float* x, int32_t n) {
  float s = 0.0f;
  for (int32_t i = 0; i < n; ++i) s += x[i] * x[i];
  return std::sqrt(s);
}

}  // namespace vork
