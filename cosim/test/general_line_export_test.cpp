#include "cosim/general_line_export.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

// Two systems; system 2 has lines 3 (segments flagged 1, 0, 1 of 4, 2 and 3 elements) and 1 (one
// flagged segment of 2 elements), from list position 2 on: 9 elements, 11 nodes.
struct Fixture {
  std::vector<int32_t> sysrec = std::vector<int32_t>(2 * kGlsysRecordWords, 0);
  std::vector<int32_t> line_list{2, 3, 1};
  std::vector<int32_t> line_records{5, 1, 6, 1, 1, 3};  // line 1: seg 5; line 2: seg 6; line 3: 1-3
  std::vector<int32_t> segment_records{1, 4, 0, 2, 1, 3, 0, 0, 1, 2, 1, 7};
  std::vector<int32_t> line_ranges{0, 0, 1, 7, 8, 9};  // per list position
  std::vector<int32_t> section_index{1, 2, 2, 0, 1, 1};
  // Two rows of 7 reals: value 5 the diameter, 6 the capacity.
  std::vector<float> sections{0, 0, 0, 0, 0.1f, 2.5f, 0, 0, 0, 0, 0, 0.2f, 4.0f, 0};
  Fixture() {
    int32_t* rec = sysrec.data() + kGlsysRecordWords;
    rec[0] = 2;   // first list position
    rec[1] = 2;   // lines
    rec[3] = 9;   // elements
    rec[5] = 11;  // nodes
    rec[11] = 0;  // not exported
  }
};

TEST(GeneralLineExport, SizesOnlyForExportedOrForcedSystems) {
  Fixture f;
  const int32_t ldsec = 7, s = 2;
  for (const int32_t force : {0, 1}) {
    int32_t flag = -9, nl = -9, ns = -9, ne = -9, nn = -9, ld = -9;
    HLA_GLSYS_SIZES(ldsec, f.sysrec.data(), f.line_list.data(), f.line_records.data(),
                    f.segment_records.data(), s, force, flag, nl, ns, ne, nn, ld);
    EXPECT_EQ(flag, 0);
    if (force == 0) {
      EXPECT_EQ((std::vector<int32_t>{nl, ns, ne, nn, ld}),
                (std::vector<int32_t>{-9, -9, -9, -9, -9}));
    } else {
      // Flagged segments: 1 and 3 of line 3, 5 of line 1.
      EXPECT_EQ((std::vector<int32_t>{nl, ns, ne, nn, ld}),
                (std::vector<int32_t>{2, 3, 9, 11, 7}));
    }
  }
  f.sysrec[kGlsysRecordWords + 11] = 1;
  int32_t flag = 0, nl = 0, ns = 0, ne = 0, nn = 0, ld = 0;
  const int32_t no_force = 0;
  HLA_GLSYS_SIZES(ldsec, f.sysrec.data(), f.line_list.data(), f.line_records.data(),
                  f.segment_records.data(), s, no_force, flag, nl, ns, ne, nn, ld);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(ns, 3);
}

TEST(GeneralLineExport, DataRangesSectionsAndMeanTensions) {
  Fixture f;
  std::vector<int32_t> element_nodes;
  for (int32_t k = 1; k <= 9; ++k) element_nodes.insert(element_nodes.end(), {k, k + 1});
  std::vector<double> coordinates(33);
  for (int32_t k = 0; k < 33; ++k) coordinates[k] = 0.5 * k;
  std::vector<double> forces(54, 0.0);
  // Element 1: ends (3, 4, 0) and (0, 0, 5): mean tension 5.
  forces[0] = 3, forces[1] = 4, forces[5] = 5;
  // Element 9: ends of length 1 and 3.
  forces[48] = 1, forces[52] = -3;
  const int32_t s = 2, nl = 2, ne = 9, nn = 11, ldr = 3, ldsec = 7;
  const double scale = 1000.0;
  std::vector<int32_t> lr(4), sr(6), en(18);
  std::vector<double> dia(3), cap(3), xyz(33), res(27, -7.0);
  HLA_GLSYS_DATA(f.sysrec.data(), f.line_list.data(), f.line_ranges.data(),
                 f.line_records.data(), f.segment_records.data(), f.section_index.data(),
                 f.sections.data(), element_nodes.data(), coordinates.data(), forces.data(), s,
                 nl, ne, nn, ldr, ldsec, scale, lr.data(), sr.data(), en.data(), dia.data(),
                 cap.data(), xyz.data(), res.data());
  EXPECT_EQ(lr, (std::vector<int32_t>{1, 7, 8, 9}));
  // Line 3 first: segments (1, 4) and (5, 7), the unflagged one between does not advance;
  // then line 1's segment (8, 9).
  EXPECT_EQ(sr, (std::vector<int32_t>{1, 4, 5, 7, 8, 9}));
  EXPECT_EQ(en, element_nodes);
  EXPECT_EQ(xyz, coordinates);
  EXPECT_DOUBLE_EQ(dia[0], static_cast<double>(0.1f));
  EXPECT_DOUBLE_EQ(dia[1], static_cast<double>(0.2f));
  EXPECT_DOUBLE_EQ(dia[2], static_cast<double>(0.1f));
  EXPECT_DOUBLE_EQ(cap[1], 4000.0);
  EXPECT_DOUBLE_EQ(cap[2], 2500.0);
  EXPECT_DOUBLE_EQ(res[0], 5000.0);
  EXPECT_DOUBLE_EQ(res[24], 2000.0);
  // Rows 2 and 3 of every column stay as they were.
  for (int32_t k = 0; k < 9; ++k) {
    EXPECT_EQ(res[3 * k + 1], -7.0);
    EXPECT_EQ(res[3 * k + 2], -7.0);
  }
}

}  // namespace
}  // namespace vork
