// The slender-system object of a general-line system: how large it is and what its eight
// attributes hold (nodes, element mean tensions, segment diameters and capacities and the three
// index maps). Both federates call these; neither routine talks to the federation.
//
// The arrays are those of the line solver, 1-based in the comments:
//   system records  `system_words` integers per system: word 1 the system's first position in
//                   the line list, 2 its line count, 4 its element count, 6 its node count, 12
//                   its export flag (1 exported)
//   line list       the line number at each position
//   line records    2 per line: first segment, segment count
//   segment records 2 per segment: flag (1 an element-carrying segment), element count
//   line ranges     2 per line-list position: first and last element of the line
//   section index   per segment, its row of the cross-section table
//   section table   `ldsec` reals per row: value 5 the diameter [L], 6 the capacity [F]
//   element nodes   2 per element; node coordinates 3 doubles per node [L]; element end forces 6
//                   doubles per element (end 1, end 2) [F]
#pragma once

#include <cstdint>

namespace vork {

// Words per system record as the line solver stores them.
inline constexpr int32_t kGlsysRecordWords = 25;

// Export flag and, when it is 1 or `force` is 1, the counts of system s (the flagged-segment
// count over the system's lines) and the section-table leading dimension; otherwise only the
// export flag is set.
void HLA_GLSYS_SIZES(const int32_t& ldsec, const int32_t* sysrec, const int32_t* line_list,
                     const int32_t* line_records, const int32_t* segment_records,
                     const int32_t& s, const int32_t& force, int32_t& export_flag,
                     int32_t& lines, int32_t& segments, int32_t& elements, int32_t& nodes,
                     int32_t& ld_out, int32_t system_words = kGlsysRecordWords);

// The attribute arrays of system s with the counts HLA_GLSYS_SIZES gave. Capacities and mean
// tensions 0.5 (|F1| + |F2|) are multiplied by `scale` (the federation force factor); only row 1
// of each element column of `results` (leading dimension ld_results) is written.
void HLA_GLSYS_DATA(const int32_t* sysrec, const int32_t* line_list, const int32_t* line_ranges,
                    const int32_t* line_records, const int32_t* segment_records,
                    const int32_t* section_index, const float* section_table,
                    const int32_t* element_nodes, const double* node_coordinates,
                    const double* end_forces, const int32_t& s, const int32_t& lines,
                    const int32_t& elements, const int32_t& nodes, const int32_t& ld_results,
                    const int32_t& ldsec, const double& scale, int32_t* line_ranges_out,
                    int32_t* segment_ranges_out, int32_t* element_nodes_out,
                    double* diameters_out, double* capacities_out, double* coordinates_out,
                    double* results_out, int32_t system_words = kGlsysRecordWords);

}  // namespace vork
