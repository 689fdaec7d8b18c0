/*
 * Repacks one system's part of the line solver's flat 1-based arrays into the counts and arrays of
 * an exported object. The sizes routine picks out the system record and counts the flagged
 * segments; its results dimension the output arrays and are then passed to the data routine. The
 * data routine walks the same lines and segments in the same order, with the same flag test, so
 * its segment numbering agrees with that count. It writes without bounds checks, so counts and
 * solver arrays must not change between the two calls.
 */
#include "cosim/general_line_export.h"

#include <cmath>

namespace vork {

namespace {

// The product is formed in 64 bits so that a large system number cannot overflow it. System 3 with
// 25 words starts at offset 50.
const int32_t* system_record(const int32_t* sysrec, int32_t s, int32_t words) {
  return sysrec + static_cast<int64_t>(s - 1) * words;
}

}  // namespace

void HLA_GLSYS_SIZES(const int32_t& ldsec, const int32_t* sysrec, const int32_t* line_list,
                     const int32_t* line_records, const int32_t* segment_records,
                     const int32_t& s, const int32_t& force, int32_t& export_flag,
                     int32_t& lines, int32_t& segments, int32_t& elements, int32_t& nodes,
                     int32_t& ld_out, int32_t system_words) {
  const int32_t* rec = system_record(sysrec, s, system_words);
  export_flag = rec[11];
  // On this return the counts and `ld_out` keep whatever the caller had in them.
  if (export_flag != 1 && force != 1) return;
  ld_out = ldsec;
  lines = rec[1];
  elements = rec[3];
  nodes = rec[5];
  int32_t flagged = 0;
  // Positions are 1-based: a first position of 4 with 3 lines visits 4, 5 and 6, read at indices
  // 3, 4 and 5.
  for (int32_t p = rec[0]; p < rec[0] + rec[1]; ++p) {
    const int32_t line = line_list[p - 1];
    const int32_t first = line_records[2 * line - 2], count = line_records[2 * line - 1];
    for (int32_t g = first; g < first + count; ++g)
      if (segment_records[2 * g - 2] == 1) ++flagged;
  }
  segments = flagged;
}

void HLA_GLSYS_DATA(const int32_t* sysrec, const int32_t* line_list, const int32_t* line_ranges,
                    const int32_t* line_records, const int32_t* segment_records,
                    const int32_t* section_index, const float* section_table,
                    const int32_t* element_nodes, const double* node_coordinates,
                    const double* end_forces, const int32_t& s, const int32_t& lines,
                    const int32_t& elements, const int32_t& nodes, const int32_t& ld_results,
                    const int32_t& ldsec, const double& scale, int32_t* line_ranges_out,
                    int32_t* segment_ranges_out, int32_t* element_nodes_out,
                    double* diameters_out, double* capacities_out, double* coordinates_out,
                    double* results_out, int32_t system_words) {
  const int32_t* rec = system_record(sysrec, s, system_words);
  const int32_t first_position = rec[0];
  // Line ranges, in list order.
  for (int32_t l = 0; l < lines; ++l) {
    const int32_t p = first_position + l;
    line_ranges_out[2 * l] = line_ranges[2 * p - 2];
    line_ranges_out[2 * l + 1] = line_ranges[2 * p - 1];
  }
  // Element-carrying segments in line order: their element ranges, diameters and capacities;
  // the other segments carry no elements and take no number.
  int32_t segment = 0, e = 1;
  for (int32_t l = 0; l < lines; ++l) {
    const int32_t line = line_list[first_position + l - 1];
    const int32_t first = line_records[2 * line - 2], count = line_records[2 * line - 1];
    for (int32_t g = first; g < first + count; ++g) {
      if (segment_records[2 * g - 2] != 1) continue;
      const int32_t n = segment_records[2 * g - 1];
      segment_ranges_out[2 * segment] = e;
      // The end is inclusive: flagged segments of 5 and 3 elements get the ranges 1-5 and 6-8.
      segment_ranges_out[2 * segment + 1] = e + n - 1;
      e += n;
      const float* row = section_table + static_cast<int64_t>(section_index[g - 1] - 1) * ldsec;
      diameters_out[segment] = static_cast<double>(row[4]);
      capacities_out[segment] = static_cast<double>(row[5]) * scale;
      ++segment;
    }
  }
  // These copies and the end forces below start at entry 0 with no offset for `s`, so the caller
  // passes arrays that begin at this system's data.
  for (int32_t k = 0; k < 2 * elements; ++k) element_nodes_out[k] = element_nodes[k];
  for (int32_t k = 0; k < 3 * nodes; ++k) coordinates_out[k] = node_coordinates[k];
  for (int32_t k = 0; k < elements; ++k) {
    const double* f = end_forces + 6 * static_cast<int64_t>(k);
    const double f1 = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    const double f2 = std::sqrt(f[3] * f[3] + f[4] * f[4] + f[5] * f[5]);
    // End forces (3, 4, 0) and (0, 0, 7) have norms 5 and 7, so the stored tension is 6 times
    // `scale`.
    results_out[static_cast<int64_t>(k) * ld_results] = 0.5 * (f1 + f2) * scale;
  }
}

}  // namespace vork
