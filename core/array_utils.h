// Array utilities: constant operations on a real array with a length test, an integer copy,
// an index sort and the Euclidean norm. Arrays are passed by their first element.
#pragma once

#include <cstdint>

namespace vork {

// A(i) = A(i) + c, c A(i) or c for i = 1..n. With n < 1 nothing changes, IERR becomes -1 and
// the error trace names the routine with checkpoint label 500; otherwise IERR is left alone.
void CONADD(float* a, int32_t n, float c, int32_t lpu, int32_t& ierr);
void CONMUL(float* a, int32_t n, float c, int32_t lpu, int32_t& ierr);
void CONSET(float* a, int32_t n, float c, int32_t lpu, int32_t& ierr);

// Copies n integers from `src` to `dst`; IERR = 0.
void COPY_INT_ARRAY(const int32_t* src, int32_t* dst, int32_t n, int32_t lpu, int32_t& ierr);

// Heap sort of an index vector: afterwards v(index(1)) <= v(index(2)) <= ... (1-based indices).
// Equal values do not keep their input order.
void INDEX_HEAP_SORT(int32_t n, const float* v, int32_t* index);

// The Euclidean norm of x(1..n) in single precision; 0 for n < 1.
float VECTOR_NORM(const float* x, int32_t n);

}  // namespace vork
