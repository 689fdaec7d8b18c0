// The co-simulation links' per-step costs:
//   RATIO call-through/direct <time ratio> target 1.2
// a user routine reached through its slot's call-through (the handle and routine checks and
// the argument forwarding) against a direct call of the same routine pointer; and
//   RATIO zedpco/socket
// the DP controller exchange against a bare localhost socket, printed FAILED: the benchmark
// does not start a Java VM and a controller peer yet.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_ratio.h"
#include "platform/dynlib/dynlib.h"

namespace vork {
namespace {

// A user routine of the external-force shape: adds the entry count into the result.
extern "C" void bench_gfexfo(int32_t*, float*, double*, int32_t*, int32_t*, float*, int32_t* count,
                             float*, float*, int32_t*, float*, void*, int32_t*, int32_t*,
                             int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, char*, double*,
                             double*, double*, float* result, int32_t* ierr) {
  result[0] += static_cast<float>(*count);
  *ierr = 0;
}
using Gfexfo = decltype(&bench_gfexfo);

struct Areas {
  int32_t iw[4] = {}, ipdms[4] = {}, info[14] = {}, count = 1, words[4] = {}, j = 1, kind = 1,
          axes = 0, w7 = 0, w8 = 0, w9 = 0, nids = 0, ierr = 0;
  float rw[4] = {}, step[6] = {}, ea[3] = {}, eb[3] = {}, record[9] = {}, result[6] = {};
  double dw[4] = {}, state[12] = {}, rot[9] = {}, v6[6] = {};
  char names[1] = {' '};
  int32_t work = 0;
};

void BM_CallThrough(benchmark::State& st) {
  Areas a;
  d_module_record record;
  record.routine = reinterpret_cast<void*>(&bench_gfexfo);
  DModuleHandle h = &record;
  benchmark::DoNotOptimize(h);
  const UserDataBase db{a.iw, a.rw, a.dw, a.ipdms};
  const GfexfoArgs g{&a.count, a.ea, a.eb, a.words, a.record, &a.work, &a.j, &a.kind, &a.axes,
                     &a.w7, &a.w8, &a.w9, &a.nids, a.names, a.state, a.rot, a.v6, a.result};
  int32_t status = 0;
  for (auto _ : st) {
    CALL_USER_GFEXFO(h, status, db, a.info, a.step, g, &a.ierr);
    benchmark::DoNotOptimize(status);
  }
  benchmark::DoNotOptimize(a.result[0]);
}
BENCHMARK(BM_CallThrough);

void BM_DirectCall(benchmark::State& st) {
  Areas a;
  Gfexfo routine = &bench_gfexfo;
  benchmark::DoNotOptimize(routine);
  for (auto _ : st) {
    routine(a.iw, a.rw, a.dw, a.ipdms, a.info, a.step, &a.count, a.ea, a.eb, a.words, a.record,
            &a.work, &a.j, &a.kind, &a.axes, &a.w7, &a.w8, &a.w9, &a.nids, a.names, a.state,
            a.rot, a.v6, a.result, &a.ierr);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(a.result[0]);
}
BENCHMARK(BM_DirectCall);

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  const int rc = vork::bench::run_with_ratios(
      argc, argv, {{"BM_CallThrough", "BM_DirectCall", "call-through/direct", 1.2}});
  std::printf("RATIO zedpco/socket FAILED target 2\n");
  return rc;
}
