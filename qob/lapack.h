// Fortran prototypes of the LAPACK and BLAS routines the suite calls (reference libraries,
// every argument by address, character arguments followed by nothing: lengths are 1).
#pragma once

extern "C" {

// Symmetric positive definite band system: factorise and solve.
void dpbsv_(const char* uplo, const int* n, const int* kd, const int* nrhs, double* ab,
            const int* ldab, double* b, const int* ldb, int* info);
// Symmetric indefinite system (Bunch-Kaufman): factorise and solve.
void dsysv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
            double* b, const int* ldb, double* work, const int* lwork, int* info);
// Eigenvalues (and optionally vectors) of a symmetric matrix.
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
            double* work, const int* lwork, int* info);
// Symmetric positive definite system by Cholesky: factorise and solve (double and single).
void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, double* b,
            const int* ldb, int* info);
void sposv_(const char* uplo, const int* n, const int* nrhs, float* a, const int* lda, float* b,
            const int* ldb, int* info);
// General system by LU with partial pivoting.
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
// Eigenvalues and left and/or right eigenvectors of a general real matrix (single precision).
void sgeev_(const char* jobvl, const char* jobvr, const int* n, float* a, const int* lda, float* wr,
            float* wi, float* vl, const int* ldvl, float* vr, const int* ldvr, float* work,
            const int* lwork, int* info);
// Generalised eigenvalues (alphar + i alphai) / beta and left and/or right eigenvectors of a
// pair of general real matrices, A v = lambda B v (double precision).
void dggev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* b, const int* ldb, double* alphar, double* alphai, double* beta, double* vl,
            const int* ldvl, double* vr, const int* ldvr, double* work, const int* lwork,
            int* info);
// General complex system by LU with partial pivoting (single precision; complex values as
// pairs of reals).
void cgesv_(const int* n, const int* nrhs, float* a, const int* lda, int* ipiv, float* b,
            const int* ldb, int* info);
// Matrix product C = alpha op(A) op(B) + beta C.
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);

}  // extern "C"
