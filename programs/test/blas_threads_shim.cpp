// A threaded BLAS as a program sees it, preloaded into the program by a test: four threads until
// the program sets the count. The machines of the tests may have a BLAS without threads, with
// which the program never starts itself again.
extern "C" {
int openblas_get_num_threads() { return 4; }
void openblas_set_num_threads(int) {}
}
