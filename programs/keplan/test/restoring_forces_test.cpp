// The restoring forces of the moored barge over an excursion, and the table's three forms.
#include "programs/keplan/restoring_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dynamics/static_force_evaluation.h"
#include "dynamics/test/static_mooring_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "core/geometry.h"
#include "programs/keplan/test/modification_fixture.h"

namespace vork {
namespace {

using testing::kPrintUnit;
using testing::StaticSystem;

struct Excursion {
  std::vector<int32_t> records;
  std::vector<float> x, f;
  std::string title, label;
  std::string names[6];
};

Excursion datres(StaticSystem& s, int32_t kind, float direction, int32_t npts, float start,
                 float stop, int32_t& ierr) {
  Excursion e;
  e.records.assign(18, 0);
  e.x.assign(6 * npts, 0.0f);
  e.f.assign(6 * npts, 0.0f);
  e.title.assign(kRestoringTextLength, ' ');
  e.label.assign(kRestoringTextLength, ' ');
  for (std::string& n : e.names) n.assign(kRestoringTextLength, ' ');
  const FStr names[6] = {FStr(e.names[0]), FStr(e.names[1]), FStr(e.names[2]),
                         FStr(e.names[3]), FStr(e.names[4]), FStr(e.names[5])};
  DATRES(s.ws(), s.ipdms(), 1, 6, kind, direction, npts, start, stop, e.records.data(),
         e.x.data(), e.f.data(), FStr(e.title), FStr(e.label), names, kPrintUnit, ierr);
  return e;
}

// The barge without environment, its static forces prepared and its static position in the
// state, as the restoring-force task starts.
void prepared_barge(StaticSystem& s) {
  ASSERT_EQ(s.ierr(), 0) << s.print();
  for (KeyWord w : {kIrew, kIirw, kIcusta, kIwista}) s.key()[w] = 0;
  s.position(1, 1) = 2.0f, s.position(1, 2) = -1.0f, s.position(1, 6) = 0.05f;
  int32_t ierr = 0;
  prepare_static_analysis(s.ws(), s.ipdms(), TestPrintTable{}, 6, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  static_positions_into_state(s.ws(), s.ipdms(), kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
}

// An offset along 30 degrees: the inline and transverse forces and the yaw moment are those of
// the four lines alone (the hull's stiffness and the weight act in heave, roll and pitch only),
// taken from their characteristic tables and turned into the axes of the offset; afterwards the
// body is exactly where it was and its rotation matrix matches its angles.
TEST(RestoringForces, OffsetForcesAreTheLineForcesInTheOffsetAxes) {
  StaticSystem s(testing::example_system_file());
  prepared_barge(s);
  double* state = s.doubles(kStateArray);
  double before[12];
  std::memcpy(before, state, sizeof before);
  int32_t ierr = 0;
  const float dir = 30.0f * 3.1415927f / 180.0f;
  const Excursion e = datres(s, kHorizontalTranslation, dir, 5, -10.0f, 10.0f, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  EXPECT_EQ(FCStr(e.title).trimmed(), "Restoring Forces. Dir. =  30.0 (deg)");
  EXPECT_EQ(FCStr(e.label).trimmed(), "Horizontal Translation");
  EXPECT_EQ(FCStr(e.names[1]).trimmed(), "Transverse Force");
  const std::vector<testing::TableLine> lines = testing::table_lines(s.ws(), s.ipdms(), 1);
  for (int32_t i = 0; i < 5; ++i) {
    const double a = -10.0 + 5.0 * i;
    const double p[6] = {before[0] + a * std::cos(double{dir}), before[1] + a * std::sin(double{dir}),
                         before[2], before[3], before[4], before[5]};
    double body[6];
    testing::line_forces(lines, p, body);
    double g[9];
    ROT_MATRIX_FROM_ANGLES_D(p + 3, g);
    const double fx = g[0] * body[0] + g[3] * body[1] + g[6] * body[2];
    const double fy = g[1] * body[0] + g[4] * body[1] + g[7] * body[2];
    const double c = std::cos(double{dir}), sn = std::sin(double{dir});
    const double inline_force = c * fx + sn * fy, transverse = -sn * fx + c * fy;
    const double tol = 1e-4 * (std::fabs(fx) + std::fabs(fy)) + 1e-3;
    EXPECT_NEAR(e.f[0 * 5 + i], inline_force, tol) << a;
    EXPECT_NEAR(e.f[1 * 5 + i], transverse, tol) << a;
    EXPECT_NEAR(e.f[5 * 5 + i], body[5], 1e-4 * std::fabs(body[5]) + 1e-2) << a;
    for (int32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(e.x[k * 5 + i], static_cast<float>(a));
  }
  // Pulled back: the line forces oppose the offset.
  EXPECT_GT(e.f[0], 0.0f);
  EXPECT_LT(e.f[4], 0.0f);
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(e.records[3 * k], 5);
  for (int32_t j = 0; j < 12; ++j) EXPECT_EQ(state[j], before[j]) << j;
  double g[9];
  ROT_MATRIX_FROM_ANGLES_D(state + 3, g);
  for (int32_t j = 0; j < 9; ++j) EXPECT_EQ(s.doubles(kGammaArray)[j], g[j]) << j;
}

// A rotation about the vertical: forces in body axes; two points give the two end positions.
TEST(RestoringForces, RotationForcesInBodyAxesAtBothEnds) {
  StaticSystem s(testing::example_system_file());
  prepared_barge(s);
  double before[12];
  std::memcpy(before, s.doubles(kStateArray), sizeof before);
  int32_t ierr = 0;
  const Excursion e = datres(s, kHorizontalRotation, 0.0f, 2, -15.0f, 15.0f, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  EXPECT_EQ(FCStr(e.title).trimmed(), "Restoring Forces");
  const std::vector<testing::TableLine> lines = testing::table_lines(s.ws(), s.ipdms(), 1);
  for (int32_t i = 0; i < 2; ++i) {
    const double yaw = (i == 0 ? -15.0 : 15.0) * 3.14159265358979 / 180.0;
    const double p[6] = {before[0], before[1], before[2], before[3], before[4], yaw};
    double body[6];
    testing::line_forces(lines, p, body);
    EXPECT_NEAR(e.f[0 * 2 + i], body[0], 1e-4 * std::fabs(body[0]) + 1e-3) << i;
    EXPECT_NEAR(e.f[1 * 2 + i], body[1], 1e-4 * std::fabs(body[1]) + 1e-3) << i;
    EXPECT_NEAR(e.f[5 * 2 + i], body[5], 1e-4 * std::fabs(body[5]) + 1e-2) << i;
  }
  EXPECT_GT(e.f[5 * 2 + 0], 0.0f);  // turned back towards the rest heading
  EXPECT_LT(e.f[5 * 2 + 1], 0.0f);
  for (int32_t j = 0; j < 12; ++j) EXPECT_EQ(s.doubles(kStateArray)[j], before[j]) << j;
}

// The table in its three forms, as the print file shows them: F11.1 for ordinary forces, F11.0
// for a smallest force of nine digits, G12.6 with the wide headings beyond 1E11. A 3-curve body
// has three values per row.
TEST(RestoringForces, TableFormsFollowTheForceMagnitudes) {
  testing::ModificationFixture f(std::string(8, '\n'), true);
  const int32_t lpu = testing::ModificationFixture::lpu();
  int32_t ierr = 0;
  const float x1[12] = {-25, 25, -25, 25, -25, 25, -25, 25, -25, 25, -25, 25};
  const float f1[12] = {1.26f, -1.26f, -2.54f, 2.54f, 3.77f, -3.77f,
                        -40.0f, 40.0f, 5e5f, -5e5f, -6.0f, 6.0f};
  PRINT_RESTORING_FORCES(2, 6, kHorizontalTranslation, x1, f1,
                         "Restoring Forces. Dir. =  30.0 (deg)", "Horizontal Translation",
                         "BARGE   ", f.dialogue, 6, lpu, ierr);
  const float x2[6] = {-15, 15, -15, 15, -15, 15};
  const float f2[6] = {-5.0e8f, 5.0e8f, 1.0f, -1.0f, 2.0f, -2.0f};
  PRINT_RESTORING_FORCES(2, 3, kHorizontalRotation, x2, f2, "Restoring Forces",
                         "Horizontal Rotation", "BUOY    ", f.dialogue, 6, lpu, ierr);
  const float x3[6] = {0, 0, 0, 0, 0, 0};
  const float f3[6] = {2.0e11f, -3.0e11f, 1.0e7f, 0, 0, 0};
  PRINT_RESTORING_FORCES(1, 3, kHorizontalRotation, x3, f3, "Restoring Forces",
                         "Horizontal Rotation", "BARGE   ", f.dialogue, 6, lpu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("restoring_forces_tables.lis")));
  EXPECT_EQ(f.terminal(), "");  // batch: the print file only
}

// The terminal copy pauses after every 20 rows that have more rows after them.
TEST(RestoringForces, TerminalCopyPausesEveryTwentyRows) {
  for (const auto& [rows, pauses] : {std::pair{20, 0}, {21, 1}, {41, 2}}) {
    testing::ModificationFixture f(std::string(8, '\n'), false);
    std::vector<float> x(3 * rows, 1.0f), v(3 * rows, 2.0f);
    int32_t ierr = 0;
    PRINT_RESTORING_FORCES(rows, 3, kHorizontalTranslation, x.data(), v.data(), "T", "L",
                           "B       ", f.dialogue, 6, testing::ModificationFixture::lpu(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(testing::occurrences(f.terminal(), "Press <return>"), pauses) << rows;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The whole task: a stop not beyond its start asks again from the body prompt; then three
// points are plotted, printed and reported; 0 ends the task with the barge where it was.
TEST(RestoringForces, TaskRestartsOnAnEmptyRangeAndPrintsOnRequest) {
  StaticSystem s(testing::example_system_file(), false,
                 std::string(" 1\n 1\n 10 10 21 0\n 1\n 1\n -10 10 3 0\n") + "1\n\n\n\n0\n" +
                     " Y\n 0\n");
  ASSERT_EQ(s.ierr(), 0) << s.print();
  for (KeyWord w : {kIrew, kIirw, kIcusta, kIwista}) s.key()[w] = 0;
  s.position(1, 1) = 2.0f;
  DialogueArgs d;
  int32_t ierr = 0;
  RESFOR(s.ws(), s.ipdms(), CurvePlotDevices{}, d, 6, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  const std::string t = s.terminal();
  EXPECT_EQ(testing::occurrences(t, "      Available Bodies\n"), 3) << t;
  EXPECT_NE(t.find("\n       1     BARGE   \n"), std::string::npos) << t;
  EXPECT_EQ(testing::occurrences(t, " Directions and Rotations are referred\n"), 2);
  EXPECT_NE(t.find("  Restoring forces for BARGE    written to file."), std::string::npos);
  const std::string p = s.print();
  EXPECT_NE(p.find("Restoring Forces. Dir. =   0.0 (deg)\nfor BARGE    Due to Horizontal "
                   "Translation\n"),
            std::string::npos)
      << p;
  EXPECT_EQ(testing::occurrences(p, "\n     -10.00 "), 1);
  EXPECT_EQ(testing::occurrences(p, "\n       0.00 "), 1);
  EXPECT_EQ(testing::occurrences(p, "\n      10.00 "), 1);
  EXPECT_EQ(s.doubles(kStateArray)[0], 2.0);
  EXPECT_EQ(DMS_INQUIRE(s.ws(), 111, kInquirePointer), 0);
}

}  // namespace
}  // namespace vork
