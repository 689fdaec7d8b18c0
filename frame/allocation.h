// Work-space array allocation helpers over the numbered-array data base: define and allocate one
// or five arrays with a message on lack of space, the table of array start indices IPDMS, and one
// real element of a numbered array.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vork {

// Defines array n (nel elements of nwpe words) and gives it storage; start receives its start
// index in element units.
void DEFAL1(int32_t* mcm, int32_t n, int32_t nel, int32_t nwpe, int32_t& start, int32_t label,
            int32_t& ierr);
// Defines the arrays of the pairs whose number is not 0 and allocates them in order, stopping at
// the first number below 1. label ends at the label of the last step begun (100, 200 ... 240).
void DEFAL5(int32_t* mcm, int32_t nwpe, int32_t n1, int32_t e1, int32_t n2, int32_t e2,
            int32_t n3, int32_t e3, int32_t n4, int32_t e4, int32_t n5, int32_t e5, int32_t& s1,
            int32_t& s2, int32_t& s3, int32_t& s4, int32_t& s5, int32_t& label, int32_t& ierr);
// Slots 6..highest of IPDMS (slot N is ipdms[N-1]): the start index of each array with storage,
// else 0.
void CORADA(int32_t* mcm, int32_t* ipdms, int32_t highest, int32_t lpu, int32_t& ierr);
// Reads the arrays of a result file's list (DMS_READ_ARRAYS: five entries, a negative entry the
// end of a range from the one before, 0 unused) and enters the start index of each listed array
// in its slot of IPDMS (DMS_POINTER); the status of the first failing step, 0 on success.
int32_t read_arrays(int32_t* mcm, std::initializer_list<int32_t> five, int32_t label);
int32_t record_pointers(int32_t* mcm, int32_t* ipdms, std::initializer_list<int32_t> arrays,
                        int32_t label);

// "set VORK_MEM to at least N (megabytes)" when an allocation since the last call failed for
// lack of work space, else empty; the advice is taken (a second call gives empty).
std::string take_allocation_advice();
// Element k of real array n; 0 (and a message on the print file) when the array has no storage.
float REGET1(int32_t* mcm, const float* rw, int32_t n, int32_t k);

// The advice of a work space too small for `words` words in all: "set VORK_MEM to at least N
// (megabytes)", with the smallest N that gives them, after `indent` blanks, on the print unit
// `lpu`; the advice is kept for the terminal until taken.
void advise_work_space(int64_t words, int32_t indent, int32_t lpu);
// While above 0, the advice of a failed allocation names at least `words` words in all: what the
// work in progress needs at its peak, so that one rerun with the advice is enough; 0 ends it.
void set_work_space_need(int64_t words);
// Takes the kept advice and puts it on the terminal unit `term`, after five blanks; nothing when
// no allocation failed for lack of work space since the last take.
void put_allocation_advice(int32_t term);

}  // namespace vork
