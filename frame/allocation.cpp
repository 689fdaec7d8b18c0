// Work-space array allocation helpers.
#include "frame/allocation.h"

#include <algorithm>
#include <string>

#include "core/install.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/database.h"

namespace vork {

namespace {

// Words of work space per megabyte of VORK_MEM.
constexpr int64_t kWordsPerMegabyte = 250000;

// The advice of the last failed allocation, kept for the program's terminal, and the least total
// the work in progress has announced.
struct AllocationAdvice {
  // Holds the advice without indent, since print file and terminal each add their own; a newer
  // advice replaces it.
  std::string text;
  // A floor in words for the total that reduce_lines advises; 0 leaves the total as computed.
  int64_t need = 0;
};

// The advice after a failed allocation; when the request is larger than the free space, the
// VORK_MEM (megabytes) that would hold what is occupied and the request.
void reduce_lines(const int32_t* mcm, int64_t requested, int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, "       REDUCE PROBLEM OR INCREASE WORK ARRAYS");
  const int64_t free = qob::free_words(mcm);
  const int64_t occupied = int64_t{qob::total_words(mcm)} - free;
  const int64_t need = rt().state<AllocationAdvice>().need;
  // A request that fits the free space failed for another reason, so it gets no VORK_MEM advice.
  // With 1,000,000 words in all, 200,000 free and 500,000 requested, the total needed is 800,000 +
  // 500,000 = 1,300,000 words, advised as 6 megabytes.
  if (requested > free) advise_work_space(std::max(occupied + requested, need), 7, lpu);
  fio::blank(lpu);
}

}  // namespace

void advise_work_space(int64_t words, int32_t indent, int32_t lpu) {
  // Rounds up to whole megabytes: 250,000 words give 1 and 250,001 give 2.
  std::string advice = "set VORK_MEM to at least " +
                       std::to_string((words + kWordsPerMegabyte - 1) / kWordsPerMegabyte) +
                       " (megabytes)";
  // A negative indent would become a huge length in the unsigned conversion, hence the max.
  const std::string blanks(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  if (lpu > 0) fio::put(lpu, blanks + advice);
  rt().state<AllocationAdvice>().text = std::move(advice);
}

void set_work_space_need(int64_t words) { rt().state<AllocationAdvice>().need = words; }

std::string take_allocation_advice() {
  std::string t = std::move(rt().state<AllocationAdvice>().text);
  // A moved-from string has an unspecified value; clearing it is what makes a second take return
  // empty.
  rt().state<AllocationAdvice>().text.clear();
  return t;
}

void put_allocation_advice(int32_t term) {
  // The advice is taken before the unit is tested, so a call with term 0 or below discards it.
  const std::string advice = take_allocation_advice();
  if (!advice.empty() && term > 0) fio::put(term, "     " + advice);
}

void DEFAL1(int32_t* mcm, int32_t n, int32_t nel, int32_t nwpe, int32_t& start, int32_t label,
            int32_t& ierr) {
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  DMS_DEFINE(mcm, n, nel, nwpe, label, ierr);
  if (ierr != 0) {
    LIB_TRACE_ERROR_RETURN("DEFAL1", label, lpu, ierr);
    return;
  }
  DMS_ALLOCATE(mcm, n, start, label, ierr);
  if (ierr == 0) return;
  LIB_TRACE_ERROR_RETURN("DEFAL1", label, lpu, ierr);
  fio::Rec r;
  fio::blank(lpu);
  // The product is formed in 64 bits, since 50,000 elements of 50,000 words already exceed a
  // 32-bit integer.
  r.X(7).A("REQUESTED STORAGE FOR ARRAY").I(n, 6).A(" IS").I(int64_t{nel} * nwpe, 10).A(" WORDS");
  fio::put(lpu, r);
  r.clear().X(7).A("CURRENT NON-OCCUPIED SPACE IS").I(qob::free_words(mcm), 10).A(" OUT OF TOTALLY")
      .I(qob::total_words(mcm), 10);
  fio::put(lpu, r);
  reduce_lines(mcm, int64_t{nel} * nwpe, lpu);
}

void DEFAL5(int32_t* mcm, int32_t nwpe, int32_t n1, int32_t e1, int32_t n2, int32_t e2,
            int32_t n3, int32_t e3, int32_t n4, int32_t e4, int32_t n5, int32_t e5, int32_t& s1,
            int32_t& s2, int32_t& s3, int32_t& s4, int32_t& s5, int32_t& label, int32_t& ierr) {
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  int32_t* s[5] = {&s1, &s2, &s3, &s4, &s5};
  const int32_t n[5] = {n1, n2, n3, n4, n5};
  // Starts are zeroed first, so arrays that are not reached, through an early stop or a failure,
  // report 0.
  for (int32_t* p : s) *p = 0;
  label = 100;
  DMS_DEFINE5(mcm, nwpe, n1, e1, n2, e2, n3, e3, n4, e4, n5, e5, label, ierr);
  if (ierr != 0) {
    LIB_TRACE_ERROR_RETURN("DEFAL5", label, lpu, ierr);
    return;
  }
  for (int k = 0; k < 5; ++k) {
    // Set before the number is tested, so a normal early stop moves it too: with n4 = 0 the call
    // returns with label 230 and ierr 0.
    label = 200 + 10 * k;
    if (n[k] < 1) return;
    DMS_ALLOCATE(mcm, n[k], *s[k], label, ierr);
    if (ierr == 0) continue;
    LIB_TRACE_ERROR_RETURN("DEFAL5", label, lpu, ierr);
    fio::Rec r;
    fio::blank(lpu);
    r.X(7).A("CURRENT NON-OCCUPIED SPACE IS ").I(qob::free_words(mcm), 9).A(" OUT OF TOTALLY ")
        .I(qob::total_words(mcm), 9);
    fio::put(lpu, r);
    const int32_t elements[5] = {e1, e2, e3, e4, e5};
    int64_t requested = 0;
    // Counts the failed array and those still to come, up to the first number below 1, so that the
    // advice covers the whole remaining group. Arrays before k already count as occupied space.
    for (int j = k; j < 5 && n[j] >= 1; ++j) requested += int64_t{elements[j]} * nwpe;
    reduce_lines(mcm, requested, lpu);
    return;
  }
}

void CORADA(int32_t* mcm, int32_t* ipdms, int32_t highest, int32_t lpu, int32_t& ierr) {
  const int32_t nla = mcm[5];
  for (int32_t n = 6; n <= highest; ++n) {
    // The number is tested against mcm[5] first, so DMS_GET is not asked about arrays beyond that
    // limit.
    if (n > nla || DMS_GET(mcm, qob::kPointerArray, n) <= 0) {
      ipdms[n - 1] = 0;
      continue;
    }
    // The array number doubles as the label of the call. A failure ends the pass, leaving the
    // slots above n as they were.
    DMS_POINTER(mcm, n, ipdms[n - 1], n, ierr);
    if (ierr == 0) continue;
    fio::Rec r;
    fio::blank(lpu);
    const char* labels[4] = {"DMS ARRAY NUMBER  :", "NUMBER OF ELEMENTS:", "BYTES PER WORD   .:",
                             "ADDRESS IN IWA   .:"};
    const int32_t values[4] = {n, DMS_GET(mcm, qob::kElementsArray, n),
                               DMS_GET(mcm, qob::kWordsPerElementArray, n),
                               DMS_GET(mcm, qob::kPointerArray, n)};
    for (int k = 0; k < 4; ++k) {
      r.clear().X(7).A(labels[k]).I(values[k], 8);
      fio::put(lpu, r);
    }
    fio::blank(lpu);
    LIB_TRACE_ERROR_RETURN("CORADA", 7000, lpu, ierr);
    return;
  }
}

float REGET1(int32_t* mcm, const float* rw, int32_t n, int32_t k) {
  int32_t p = 0, st = 0;
  DMS_POINTER(mcm, n, p, 100, st);
  // Both the start index p and k count from 1, hence the 2: p = 101 and k = 1 read rw[100]. k is
  // not checked against the array's length.
  if (st == 0) return rw[int64_t{p} + k - 2];
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  LIB_TRACE_ERROR_RETURN("REGET1", 100, lpu, st);
  fio::Rec r;
  r.X(7).A("Called for DMS array").I(n, 6);
  fio::put(lpu, r);
  r.clear().X(7).A("and index           ").I(k, 6);
  fio::put(lpu, r);
  fio::blank(lpu, 2);
  // The status stays local, so a caller cannot tell this 0 from a stored one except by the
  // message.
  return 0.0f;
}

int32_t read_arrays(int32_t* mcm, std::initializer_list<int32_t> five, int32_t label) {
  // The list must hold at least five entries, padded with 0, because a[0] to a[4] are read without
  // a look at its size.
  const int32_t* a = five.begin();
  int32_t ierr = 0;
  DMS_READ_ARRAYS(mcm, a[0], a[1], a[2], a[3], a[4], label, ierr);
  return ierr;
}

int32_t record_pointers(int32_t* mcm, int32_t* ipdms, std::initializer_list<int32_t> arrays,
                        int32_t label) {
  int32_t ierr = 0;
  // Unlike CORADA, no storage test comes before the pointer call. Each number must be at least 1
  // and have a slot in ipdms; after a failure the slots of later arrays keep their old values.
  for (int32_t n : arrays) {
    DMS_POINTER(mcm, n, ipdms[n - 1], label, ierr);
    if (ierr != 0) return ierr;
  }
  return 0;
}

}  // namespace vork
