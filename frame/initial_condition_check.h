// The index words of an initial condition file held against the arrays they point into, once
// when the file is read: the file addresses of the control matrix against the file's records,
// and the table offsets of the body records against the lengths of their arrays. A damaged file
// is refused before any program steps through its tables.
#pragma once

#include <cstdint>
#include <string>

namespace vork {

// What is wrong with the file addresses of the control matrix `saved` as the writer saved it
// (with the writer's array pointers), "" when nothing: the first array (11..99, 150..649) with
// elements on `unit` whose records do not lie within the records after the control matrix
// (`first_data_record` .. `records`). An address of 0 stands for an array that had no storage
// when the file was written, and is taken only for such an array.
std::string initial_condition_address_fault(const int32_t* saved, int32_t unit,
                                            int64_t first_data_record, int64_t records);

// What is wrong with the table offsets of the body records (array 20) once the arrays are read
// and IPDMS is set, "" when nothing: the array, body, word, its value and what is allowed.
std::string initial_condition_offset_fault(const int32_t* iwa, const int32_t* ipdms);

}  // namespace vork
