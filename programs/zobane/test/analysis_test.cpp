// Item 3 on the results of a time-domain run of one barge: the time series file holds the six
// motions of the body and one positioning force over 200 steps in two blocks, every value a known
// function of its channel and time, written with the record layer; item 1 loads the results and
// item 3 analyses them with answers on standard input: the series exported as a "VORK EXPORT
// FILE" and plotted, its statistics printed, its spectrum printed and plotted, and the plots kept
// in the plot file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <bit>
#include <cstdio>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/install.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/test/example_runs.h"
#include "frame/test/result_file_writers.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/gpgs/test/text_boxes.h"
#include "platform/fio/format.h"
#include "platform/gpgs/display_list.h"
#include "platform/testing/testing.h"
#include "frame/test/manual_pages.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/output_items.h"
#include "programs/zobane/series/quentalor_file.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kWords = 200000;
constexpr int32_t kSlots = kResponseKindSlots;
constexpr int32_t kSteps = 200, kStepsPerBlock = 100, kChannels = 7;
constexpr float kTimeStep = 0.5f;

// Channel c (1..7) at step s (from 1): surge 2 sin(2 pi t / 10), sway 1 + 0.1 s, heave 0.5 cos,
// roll, pitch, yaw small angles in radians, the line force 100 + 10 sin.
float value(int32_t c, int32_t s) {
  const double t = (s - 1) * double{kTimeStep};
  switch (c) {
    case 1: return static_cast<float>(2.0 * std::sin(2 * kPiD * t / 10));
    case 2: return static_cast<float>(1.0 + 0.1 * s);
    case 3: return static_cast<float>(0.5 * std::cos(2 * kPiD * t / 8));
    case 4: return 0.01f;
    case 5: return static_cast<float>(0.01 * std::sin(2 * kPiD * t / 12.5));
    case 6: return static_cast<float>(0.02 * std::sin(2 * kPiD * t / 25));
    default: return static_cast<float>(100.0 + 10.0 * std::sin(2 * kPiD * t / 20));
  }
}

std::vector<std::string> file_lines(const std::filesystem::path& p) {
  const std::string text = testing::read_file(p);
  std::vector<std::string> lines;
  for (std::size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    lines.push_back(text.substr(a, b - a));
  return lines;
}

class Analysis : public ::testing::Test {
 protected:
  void SetUp() override {
    r_->env_override["VORK_GPGS_SCREEN"] = "png";
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    int32_t ierr = 0;
    DMSOPN(m(), kWords, 1000, 1, lpu_, ierr);
    ASSERT_EQ(ierr, 0);
    write_files();
  }
  int32_t* m() { return block_.data(); }
  int32_t* define(int32_t n, int32_t elements) {
    int32_t ierr = 0, p = 0;
    DMS_DEFINE(m(), n, elements, 1, 1, ierr);
    DMS_ALLOCATE(m(), n, p, 1, ierr);
    EXPECT_EQ(ierr, 0) << n;
    int32_t* a = m() + (p - 1);
    std::fill(a, a + elements, 0);
    return a;
  }
  void write_files() {
    int32_t ierr = 0;
    int32_t* key = define(kKeyArray, 250);
    PACK_TEXT_WORDS(FCStr("m   "), key, 4);
    PACK_TEXT_WORDS(FCStr("s   "), key + 4, 4);
    PACK_TEXT_WORDS(FCStr("Mg  "), key + 8, 4);
    key[26 - 1] = 1;
    key[27 - 1] = 80;
    key[59 - 1] = 20;
    key[97 - 1] = 1;
    const int32_t keplan[5] = {2023, 6, 15, 14, 30}, ruvota[5] = {2023, 6, 16, 9, 5};
    std::copy(keplan, keplan + 5, key + 106 - 1);
    std::copy(ruvota, ruvota + 5, key + 112 - 1);
    const int32_t version[3] = {4, 0, 5};
    for (int32_t w : {186, 189}) std::copy(version, version + 3, key + w - 1);
    define(kConstantArray, 20);
    define(kTextArray, 90);
    int32_t* names = define(kFileNameArray, 210);
    PACK_TEXT_WORDS(FCStr("ini-DEMO-A1.qob"), names + 45, 60);
    PACK_TEXT_WORDS(FCStr("tsf-DEMO-A1.ffi"), names + 75, 60);
    const std::vector<int32_t> ns = testing::one_body_namespace("BARGE", ierr);
    ASSERT_EQ(ierr, 0);
    std::copy(ns.begin(), ns.end(), define(kNamespaceArray, static_cast<int32_t>(ns.size())));
    define(20, 80);
    for (int32_t n : {22, 41, 42, 53, 54, 60, 65, 67, 69, 43}) define(n, 20);
    const int32_t ini = GET_INSTALL_PARAM(kInitialConditionParam);
    ASSERT_EQ(fio::open(ini, "ini-DEMO-A1.qob", testing::new_direct_file()), 0);
    ASSERT_EQ(testing::write_initial_condition_file(m(), ini), 0);
    fio::close(ini);
    // The time series file: two blocks of seven channels, channel c of block b array c + 7 (b - 1).
    const int32_t tsf = GET_INSTALL_PARAM(kTimeSeriesFileParam);
    ASSERT_EQ(fio::open(tsf, "tsf-DEMO-A1.ffi", testing::new_direct_file()), 0);
    const int32_t narr = 2 * kChannels;
    int32_t tkey[kTsfKeyLength] = {0, narr, 0, 1, 0, 0, 2, 0, 0, 0};
    std::vector<int32_t> mfp(2 * narr, 0);
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    for (int32_t b = 1; b <= 2; ++b) {
      for (int32_t c = 1; c <= kChannels; ++c) {
        std::vector<float> v(kStepsPerBlock);
        for (int32_t i = 0; i < kStepsPerBlock; ++i) v[i] = value(c, (b - 1) * kStepsPerBlock + i + 1);
        PUTRAR(tkey, mfp.data(), v.data(), c + kChannels * (b - 1), kStepsPerBlock, 1, lpu_, ierr);
      }
    }
    PUTKAR(tsf, tkey, FStr(nullptr, 0), kTsfNameChars, mfp.data(), kTsfPointerTable, ierr);
    ASSERT_EQ(ierr, 0);
    fio::close(tsf);
    // The pregenerated data file: the simulation's tables.
    int32_t* sim = define(kSimIntArray, kSimIntWords);
    sim[kNfft - 1] = 8;
    sim[kNt - 1] = 256;
    define(652, kSlots);
    int32_t* kinds = define(kChannelKindArray, 2 * kSlots);
    kinds[29 - 1] = kResultChannel;
    kinds[20 - 1] = kResultChannel;
    define(kMethodArray, 4 * kSlots);
    int32_t* storage = define(655, 4 * kSlots);
    storage[2 * (29 - 1)] = 6;
    storage[2 * (29 - 1) + 1] = 1;
    storage[2 * (20 - 1)] = 1;
    storage[2 * (20 - 1) + 1] = 7;
    int32_t* codes = define(656, kChannels);
    for (int32_t c = 1; c <= 6; ++c) codes[c - 1] = c;
    codes[6] = 10;
    int32_t* calc = define(kCalcIntArray, kCalcIntWords);
    calc[kIstart - 1] = 1;
    calc[kIstop - 1] = kSteps;
    calc[kNresp - 1] = kSlots;
    calc[kNstore - 1] = kChannels;
    calc[kBlockSteps - 1] = kStepsPerBlock;
    calc[kBlockCount - 1] = 2;
    float* rsim = reinterpret_cast<float*>(define(kSimRealArray, kSimRealWords));
    rsim[kDt - 1] = kTimeStep;
    define(685, 7);
    define(686, 7);
    define(kTsfPointerArray, 2 * narr);
    const int32_t pre = GET_INSTALL_PARAM(kPregeneratedParam);
    ASSERT_EQ(fio::open(pre, "pre-DEMO-A1.qob", testing::new_direct_file()), 0);
    ASSERT_EQ(testing::write_pregenerated_data_file(m(), pre), 0);
    fio::close(pre);
    NS_FREE_ALL();
    std::fill(m(), m() + kWords, 0);
  }
  // Item 1, then item 3 with the answers.
  int32_t run(const std::string& answers) {
    r_->set_input("@ FILE 2\nn\nn\nn\n" + answers);
    run_.sysid = FText<8>{FCStr("DEMO")};
    run_.iniid = FText<8>{FCStr("A1")};
    run_.name_mode = 2;
    run_.ifile = 2;
    run_.lpu = lpu_;
    run_.term_out = 6;
    struct Dump {
      testing::ScopedRuntime& r;
      ~Dump() { if (std::getenv("DUMP")) std::cerr << r->captured(); }
    } dump{r_};
    out_.iwa = m();
    out_.rwa = reinterpret_cast<float*>(m());
    out_.nwords = kWords;
    out_.run = &run_;
    int32_t ierr = 0;
    INIOUT(out_, ierr);
    EXPECT_EQ(ierr, 0) << print();
    out_.bodies = 1;
    out_.body_record_words = 80;
    out_.wave_directions = 1;
    out_.response_slots = kSlots;
    ANALYS(out_, ierr);
    return ierr;
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_ / "print.lis");
  }
  std::vector<int32_t> plot_key() {
    fio::flush(14);
    const std::string bytes = testing::read_file(dir_ / "plo-DEMO-A1.ffi");
    std::vector<int32_t> k(10);
    std::memcpy(k.data(), bytes.data(), 40);
    return k;
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  WorkspaceBlock block_{kWords};
  ProgramRun run_;
  OutputRun out_;
};

// The curve plot of one curve: title and axis titles kept, view the graph, plot a page, return.
const std::string kCurvePlot = "/\n/\n/\n1\n2\n0\n";

TEST_F(Analysis, SeriesExportedPlottedAndKeptInThePlotFile) {
  // "Analyse" at once: the first stored channel of kind 29 (surge), as a time series.
  const int32_t ierr = run("6\n2\nsurge.txt\nBarge surge\ny\n" + kCurvePlot + "0\n");
  EXPECT_EQ(ierr, 0) << r_->captured() << print();
  const std::string exported = testing::read_file(dir_ / "surge.txt");
  std::vector<std::string> lines;
  for (std::size_t a = 0, b; (b = exported.find('\n', a)) != std::string::npos; a = b + 1)
    lines.push_back(exported.substr(a, b - a));
  ASSERT_EQ(lines.size(), 4u + kSteps);
  EXPECT_EQ(lines[0], "VORK EXPORT FILE" + std::string(34, ' '));
  EXPECT_EQ(lines[1], "Barge surge" + std::string(39, ' '));
  const std::string description = "BARGE XG translation Total motion (m)";
  EXPECT_EQ(lines[2], description + std::string(50 - description.size(), ' '));
  EXPECT_EQ(lines[3], "      200    0.0000E+00     0.5000E+00");
  for (int32_t s : {1, 2, 96, 150, 200}) {
    const float v = std::stof(lines[3 + s]);
    EXPECT_NEAR(v, value(1, s), 1e-6) << s;
  }
  // One stored plot, the time series; the screen picture was written.
  EXPECT_EQ(plot_key()[7], 1);
  EXPECT_NE(print().find("This data group was also stored on plot file as plot no   1"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "screen_001.png")) << r_->captured();
  // "Plot new page" wrote the page to the graphics kit's plot file.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "vork.plt"));
  EXPECT_TRUE(out_.plot_written);
  const std::string p = print();
  EXPECT_NE(p.find("Time series statistics:"), std::string::npos) << p;
}

TEST_F(Analysis, StatisticsAndSpectrumOfTheLineForce) {
  // Channel selection: body 1, kind 20, channel 1; statistics with the defaults; then the
  // spectrum with MSM 0 and the default duration, plotted.
  const int32_t ierr =
      run("1\n1\n20\n1\n2\n2\n20 -3 3\n6\n\n\n2\n3\n0\n100\n6\nn\n0\n");
  EXPECT_EQ(ierr, 0) << r_->captured();
  const std::string p = print();
  // 100 + 10 sin over 5 whole periods: mean 100, sigma 10 / sqrt 2 = 7.071.
  EXPECT_NE(p.find("Mean value. . . . . . . . . . . . . - AVERAG =  100.0      (kN)"),
            std::string::npos) << p;
  EXPECT_NE(p.find("Standard deviation. . . . . . . . . - STADEV =  7.071      (kN)"),
            std::string::npos);
  EXPECT_NE(p.find("No of maxima points . . . . . . . . - NPMAX  =   5"), std::string::npos);
  EXPECT_NE(p.find("Spectral moments :"), std::string::npos);
  EXPECT_NE(p.find("Expected largest above mean, series duration    100.00 (s) - ZLARG1 = "),
            std::string::npos) << p;
  EXPECT_NE(p.find("Expected largest above mean, chosen duration    100.00 (s) - ZLARG2 = "),
            std::string::npos) << p;
  // The statistics plot is not stored; the spectrum is.
  EXPECT_EQ(plot_key()[7], 1);
}

// The steps 101 to 200 of the stored 200: the interval echoed once on the print file, the
// fetch takes the second block only.
TEST_F(Analysis, PartOfTheSeriesWithItsInterval) {
  const int32_t ierr = run("@ FILE 1\n1\n1\n20\n1\n3\n100\n101\n1\n6\n1\nn\n0\n");
  EXPECT_EQ(ierr, 0) << r_->captured();
  const std::string p = print();
  const std::string line = "     Analysed time interval:    50.0 (s) -    100.0 (s)";
  EXPECT_NE(p.find(line), std::string::npos) << p;
  EXPECT_EQ(p.find(line), p.rfind(line));
  EXPECT_NE(r_->captured().find(line), std::string::npos);
  double mean = 0;
  for (int32_t s = 101; s <= 200; ++s) mean += value(7, s);
  mean /= 100;
  EXPECT_NE(p.find("- AVERAG = " + fio::Rec().G(static_cast<float>(mean), 10, 4).str()),
            std::string::npos)
      << p;
}

// The motion of a point 10 m ahead of the body origin: three channels analysed, each exported,
// against x + R(roll, pitch, yaw) p computed here; the angles stay in radians for the rotation.
TEST_F(Analysis, MotionOfAPointOnTheBody) {
  std::string answers = "1\n1\n29\n7\n10 0 0\n6\n";
  for (const char* name : {"px.txt", "py.txt", "pz.txt"})
    answers += std::string("2\n") + name + "\nPoint\nn\n";
  EXPECT_EQ(run(answers + "0\n"), 0) << r_->captured();
  for (int32_t s : {1, 77, 150, 200}) {
    // The first column of R (the point lies on the body x axis) does not hold the roll.
    const double theta = value(5, s), psi = value(6, s);
    const double expected[3] = {value(1, s) + 10 * std::cos(psi) * std::cos(theta),
                                value(2, s) + 10 * std::sin(psi) * std::cos(theta),
                                value(3, s) - 10 * std::sin(theta)};
    const char* names[3] = {"px.txt", "py.txt", "pz.txt"};
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(std::stod(file_lines(dir_ / names[k])[3 + s]), expected[k], 2e-5) << k << " " << s;
  }
  EXPECT_EQ(plot_key()[7], 3);
}

// docs/zobane.md's example of the part a spectrum analyses, on this fixture's series: the
// interval's end [s], the values analysed of those chosen, their step [s], and the terminal's
// line of the interval.
struct AnalysedPart {
  double start = NAN, end = NAN, step = NAN;
  int32_t analysed = 0, chosen = 0;
  std::string line;
};

AnalysedPart page_analysed_part() {
  const std::string phrase = testing::quoted_phrase(
      std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "zobane.md", "the values analysed: ",
      " apart");
  AnalysedPart p;
  if (std::sscanf(phrase.c_str(), "the values analysed: %lf s to %lf s for the first %d of %d values %lf s",
                  &p.start, &p.end, &p.analysed, &p.chosen, &p.step) != 5)
    ADD_FAILURE() << "docs/zobane.md gives no example of the part analysed: \"" << phrase << "\"";
  char line[96];
  std::snprintf(line, sizeof line, "     Analysed time interval: %7.1f (s) - %8.1f (s)", p.start,
                p.end);
  p.line = line;
  return p;
}

// The demo's answers to zobane on time-domain results of the barge (kinds 29 and 20), run by the
// program itself on this fixture: surge, heave and pitch and the line force as series, statistics
// and spectra, two exports, every series and spectrum kept in the plot file and drawn.
TEST_F(Analysis, DemoAnswersRunTheProgram) {
  testing::write_file(dir_ / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  const std::string answers =
      testing::read_file(testing::example_file("zobane-analysis.answers"));
  const auto r = testing::run_program(VORK_PROGRAM, {}, answers, {{"VORK_GPGS_SCREEN", "png"}});
  EXPECT_EQ(r.status, 0) << r.output;
  for (const char* name : {"surge.txt", "line-force.txt"}) {
    const std::vector<std::string> lines = file_lines(dir_ / name);
    ASSERT_EQ(lines.size(), 4u + kSteps) << name;
    EXPECT_EQ(lines[0].substr(0, 16), "VORK EXPORT FILE");
  }
  EXPECT_NEAR(std::stof(file_lines(dir_ / "line-force.txt")[4 + 9]), value(7, 10), 1e-4);
  // Surge series and spectrum, heave spectrum and series, pitch spectrum, line-force series and
  // spectrum: seven plots.
  EXPECT_EQ(plot_key()[7], 7) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "screen_007.png")) << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "vork.plt"));
  // The pages are legible, measured on their display lists: every text inside the sheet and
  // no two texts over each other; the axes name their units.
  std::vector<gpgs::Page> pages;
  std::string error;
  ASSERT_TRUE(gpgs::read_metafile((dir_ / "vork.plt").string(), pages, error)) << error;
  ASSERT_FALSE(pages.empty());
  bool time_unit = false, force_density = false, motion_density = false, angle_density = false;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const std::string& fault : gpgs::layout_faults(pages[p]))
      ADD_FAILURE() << "page " << p + 1 << ": " << fault;
    for (const gpgs::TextBox& b : gpgs::text_boxes(pages[p])) {
      time_unit = time_unit || b.text == "Time (s)";
      force_density = force_density || b.text == "Spectrum (kN2s/rad)";
      motion_density = motion_density || b.text == "Spectrum (m2s/rad)";
      angle_density = angle_density || b.text == "Spectrum (deg2s/rad)";
    }
  }
  EXPECT_TRUE(force_density) << "the line force's spectrum names no unit";
  EXPECT_TRUE(motion_density) << "the surge and heave spectra name no unit";
  // The pitch is analysed in degrees: its density is in deg**2 per rad/s.
  EXPECT_TRUE(angle_density) << "the pitch spectrum names no unit";
  EXPECT_TRUE(time_unit);
  // The print file (print amount 3) heads each spectrum's table with the density's unit and
  // names the two expected largest values; the 200 stored values are analysed as their first
  // 128, and the interval line says so.
  const std::string print = testing::read_file(dir_ / "pro-DEMO-A1.lis");
  for (const char* unit : {"(m2s/rad)", "(deg2s/rad)", "(kN2s/rad)"})
    EXPECT_NE(print.find(std::string("\n        (rad/s)  ") + unit + "\n"), std::string::npos)
        << unit << "\n" << print;
  EXPECT_EQ(print.find("(rad/s)  ()"), std::string::npos);
  EXPECT_NE(print.find("     Expected largest above mean, series duration    100.00 (s) - ZLARG1 = "),
            std::string::npos) << print;
  EXPECT_NE(print.find("     Expected largest above mean, chosen duration  10800.00 (s) - ZLARG2 = "),
            std::string::npos) << print;
  EXPECT_NE(r.output.find(page_analysed_part().line), std::string::npos) << r.output;
  // A time series and its statistics take every value.
  EXPECT_NE(r.output.find("     Analysed time interval:     0.0 (s) -    100.0 (s)"),
            std::string::npos) << r.output;
}

// A spectrum of the pitch over steps chosen in the step dialogue, with the print amount 1: the
// dialogue echoes the 200 steps chosen (0 to 100 s) on the print file; the spectrum takes their
// first 128 values, and the interval of those follows, on the print file and on the terminal.
// The program runs on the fixture's files.
TEST_F(Analysis, SpectrumIntervalIsThePartAnalysed) {
  // The page's example is this fixture's: its values 0.5 s apart, 200 chosen, the first 2^n
  // of them analysed.
  const AnalysedPart part = page_analysed_part();
  EXPECT_EQ(part.step, double{kTimeStep});
  EXPECT_EQ(part.chosen, kSteps);
  EXPECT_EQ(part.analysed, static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(kSteps))));
  EXPECT_DOUBLE_EQ(part.end, part.analysed * part.step);
  testing::write_file(dir_ / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  const std::string answers =
      "@ FILE 1\n\n\n1\nn\n\n\n3\n"
      "1\n1\n29\n5\n"      // the pitch of the barge
      "3\n" + std::to_string(part.chosen) + "\n1\n1\n"     // the steps chosen from the first
      "2\n3\n0\n300\n"     // a spectrum, no smoothing, the largest over 300 s as well
      "6\nn\n"
      "@ FILE 3\n4\n1\n6\nn\n"  // the print amount 3; the pitch velocity's spectrum
      "0\n99\n";
  const auto r = testing::run_program(VORK_PROGRAM, {}, answers, {{"VORK_GPGS_SCREEN", "png"}});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string print = testing::read_file(dir_ / "pro-DEMO-A1.lis");
  const std::string chosen = "     Analysed time interval:     0.0 (s) -    100.0 (s)";
  const std::string analysed = part.line;
  ASSERT_NE(print.find(chosen), std::string::npos) << print;
  EXPECT_NE(print.find(analysed, print.find(chosen)), std::string::npos) << print;
  char only[64];
  std::snprintf(only, sizeof only, "THE ANALYSIS INCUDES ONLY THE %10d FIRST VALUES.",
                part.analysed);
  EXPECT_NE(print.find(only), std::string::npos) << print;
  EXPECT_NE(r.output.find(analysed), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(chosen), std::string::npos) << r.output;
  // The screen's parameters: the largest values in degrees over the series and over 300 s.
  EXPECT_NE(r.output.find("     Expected largest above mean, series duration    100.00 (s) - ZLARG1 = "),
            std::string::npos) << r.output;
  const std::size_t second =
      r.output.find("     Expected largest above mean, chosen duration    300.00 (s) - ZLARG2 = ");
  ASSERT_NE(second, std::string::npos) << r.output;
  EXPECT_EQ(r.output.substr(second + 85, 8), "  (deg)\n") << r.output.substr(second, 95);
  // The derived series is a rotational velocity: its density is in deg**2/s per rad/s.
  EXPECT_NE(print.find("\n        (rad/s)  (deg2/(s rad))\n"), std::string::npos) << print;
}

// What the print file holds of a spectrum follows the print amount, as docs/zobane.md says: 1 the
// standard deviation and the periods, 2 also the moments and the expected largest values, 3 also
// the density's table. The program runs on the fixture's files, a pitch spectrum at each amount.
TEST_F(Analysis, SpectrumPrintFollowsThePrintAmount) {
  testing::write_file(dir_ / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  for (int amount = 1; amount <= 3; ++amount) {
    SCOPED_TRACE(amount);
    const std::string answers = "@ FILE " + std::to_string(amount) +
                                "\n\n\n1\nn\n\n\n3\n"
                                "1\n1\n29\n5\n"   // the pitch of the barge
                                "3\n200\n1\n1\n"  // all 200 steps from the first
                                "2\n3\n0\n300\n"  // a spectrum, no smoothing, over 300 s
                                "6\nn\n0\n99\n";
    const auto r = testing::run_program(VORK_PROGRAM, {}, answers, {{"VORK_GPGS_SCREEN", "png"}});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string print = testing::read_file(dir_ / "pro-DEMO-A1.lis");
    const size_t at = print.find("Spectrum parameters :");
    ASSERT_NE(at, std::string::npos) << print;
    EXPECT_NE(print.find("Standard deviation", at), std::string::npos) << print;
    EXPECT_NE(print.find("Zero crossing period", at), std::string::npos) << print;
    const std::string largest = "Expected largest above mean, chosen duration    300.00 (s)";
    for (const char* part : {"Spectral moments :", "Zero order moment",
                             "Estimated average of maxima", largest.c_str()})
      EXPECT_EQ(testing::has(print, part), amount >= 2) << part << "\n" << print;
    EXPECT_EQ(testing::has(print, "      FREQUENCY         SPECTRUM"), amount >= 3) << print;
    // The terminal of an interactive run shows the parameters whatever the print amount.
    EXPECT_TRUE(testing::has(r.output, largest)) << r.output;
  }
}

// The export menu's QUENTALOR items: "Analyse" twice on the surge, first into a new QUENTALOR
// file, then appended to it; the file holds two series, each the surge value by value.
TEST_F(Analysis, SeriesExportedToAQuentalorFileAndAppended) {
  const int32_t ierr =
      run("6\n3\nsurge.qts\nBarge surge\nn\n6\n4\nsurge.qts\nn\n0\n");
  EXPECT_EQ(ierr, 0) << r_->captured() << print();
  const int32_t unit = 61;
  std::string name = std::string("surge.qts") + std::string(41, ' ');
  int32_t status = 0, count = 0, numbers[16] = {};
  OPNTSF(unit, FStr(name), 2, lpu_, status);
  ASSERT_EQ(status, 0) << print();
  GTSNO(unit, count, numbers, lpu_, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  for (int32_t k = 0; k < count; ++k) {
    TSFKEY(unit, numbers[k], lpu_, status);
    ASSERT_EQ(status, 0);
    const int32_t* entry = quentalor_state().table;
    int32_t record = entry[0], b[2] = {};
    DMS_READ_WORDS(unit, record, b, 2, status);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(b[0]), kTimeStep);
    std::vector<int32_t> ident(entry[3]);
    DMS_READ_WORDS(unit, record, ident.data(), entry[3], status);
    // The text group: the appended series takes the text that the new file was given.
    char text[40];
    UNPACK_TEXT_WORDS(FStr(text, 40), ident.data() + 20, 10);
    EXPECT_EQ(std::string(text, 40), "Barge surge" + std::string(29, ' ')) << k;
    ASSERT_EQ(entry[4], kSteps);
    std::vector<float> values(entry[4]);
    DMS_READ_WORDS(unit, record, reinterpret_cast<int32_t*>(values.data()), entry[4], status);
    ASSERT_EQ(status, 0);
    for (int32_t s = 1; s <= kSteps; ++s) EXPECT_FLOAT_EQ(values[s - 1], value(1, s)) << s;
  }
  CLSTSF(unit, 1, lpu_, status);
}

// A QUENTALOR file whose header names a next free record inside its fixed part or far past its
// end, a file cut short (also inside its last record, which would read back as zeros), or a
// directory that names the records of one series for another or a record past every file is
// refused by the append: nothing of it changes.
TEST_F(Analysis, AppendToADamagedQuentalorFileLeavesItAsItWas) {
  // Two series of kSteps values: records 1-5 header and directory, 6 the information, 7-10 the
  // table of series 1, 11-14 its data, 15-18 the table of series 2, 19-22 its data.
  constexpr int64_t kBytes = 22 * 512;
  const struct {
    const char* what;
    int32_t next;        // header word 25 written, 0: as the library left it
    int64_t cut_bytes;   // file cut to this size, 0: whole
    int32_t series2_table;  // directory word 2 written, 0: as the library left it
  } cases[] = {{"next record 1", 1, 0, 0},
               {"next record far past the end", 1 << 30, 0, 0},
               {"file cut inside series 1", 0, 8 * 512, 0},
               {"file cut one byte short", 0, kBytes - 1, 0},
               {"file cut inside its last record", 0, kBytes - 511, 0},
               {"series 2 named at the table of series 1", 0, 0, 7},
               {"series 2 named inside the data of series 1", 0, 0, 11},
               // The largest record number: the end of its table lies past every record.
               {"series 2 named at the largest record number", 0, 0, 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t unit = 61;
    std::string name = std::string("surge.qts") + std::string(41, ' ');
    std::filesystem::remove(dir_ / "surge.qts");
    int32_t status = 0, info[10] = {}, ident[80] = {};
    OPNTSF(unit, FStr(name), 3, lpu_, status);
    ASSERT_EQ(status, 0) << print();
    TSFINI(unit, 10, info, lpu_, status);
    ASSERT_EQ(status, 0) << print();
    std::vector<float> v(kSteps, 1.5f);
    for (int32_t series : {1, 2}) {
      WTS(unit, series, 1, 80, kSteps, kTimeStep, ident, v.data(), lpu_, status);
      ASSERT_EQ(status, 0) << print();
    }
    CLSTSF(unit, 1, lpu_, status);
    ASSERT_EQ(status, 0) << print();
    ASSERT_EQ(static_cast<int64_t>(std::filesystem::file_size(dir_ / "surge.qts")), kBytes);
    const auto put_word = [&](int64_t byte, int32_t word) {
      std::string bytes = testing::read_file(dir_ / "surge.qts");
      std::memcpy(bytes.data() + byte, &word, 4);
      testing::write_file(dir_ / "surge.qts", bytes);
    };
    if (c.next != 0) put_word(4 * (kQtsNextRecord - 1), c.next);
    if (c.series2_table != 0) put_word(512 + 4, c.series2_table);
    if (c.cut_bytes != 0) std::filesystem::resize_file(dir_ / "surge.qts", c.cut_bytes);
    const std::string before = testing::read_file(dir_ / "surge.qts");
    const std::size_t printed = print().size();
    // The refused append fails the item.
    EXPECT_LT(run("6\n4\nsurge.qts\nn\n0\n"), 0);
    // A refused append leaves the file connected on the export unit, as a failed listing does.
    fio::close(GET_INSTALL_PARAM(47));
    EXPECT_TRUE(testing::read_file(dir_ / "surge.qts") == before) << "the file changed";
    const std::string now = print().substr(printed);
    EXPECT_NE(now.find("The file is damaged"), std::string::npos) << now;
    EXPECT_EQ(now.find("Time series has been written at file :surge.qts"), std::string::npos);
  }
}

TEST(AnalysisTexts, IntervalLineAndStamps) {
  float t1 = 0, t2 = 0;
  analysed_interval(101, 200, 1, 200, 0.5f, t1, t2);
  EXPECT_EQ(interval_line(t1, t2), "     Analysed time interval:    50.0 (s) -    150.0 (s)");
  // NTSFIL 1001 with a jump of 10: 101 values, the interval ends after them.
  analysed_interval(1, 1001, 10, 101, 0.5f, t1, t2);
  EXPECT_FLOAT_EQ(t2, 505.0f);
  const int32_t date[5] = {2023, 6, 15, 14, 30};
  const int32_t version[3] = {4, 0, 5}, none[3] = {0, 0, 0};
  EXPECT_EQ(run_stamp("Keplan", date, version), "Kep405 230615 1430");
  EXPECT_EQ(run_stamp("Keplan", date, none), "Keplan 230615 1430");
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// Seven values: the identification, the text, the description, the count with start time and
// step, and one value a line, as the layout gives them.
TEST(ExportFile, SevenValuesInTheirLayout) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  const float v[7] = {1.234567f, -2.5f, 0.0f, 1000.0f, 0.001f, -0.75f, 10.0f};
  int32_t ierr = 0;
  write_export_file(43, "seven.txt", "Heave of the barge", "BARGE ZG translation (m)", 7, 10.0f,
                    0.5f, v, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<std::string> expected = {
      "VORK EXPORT FILE                                  ",
      "Heave of the barge                                ",
      "BARGE ZG translation (m)                          ",
      "        7    0.1000E+02     0.5000E+00",
      "   0.1234567E+01",
      "  -0.2500000E+01",
      "   0.0000000E+00",
      "   0.1000000E+04",
      "   0.1000000E-02",
      "  -0.7500000E+00",
      "   0.1000000E+02"};
  EXPECT_EQ(file_lines(dir / "seven.txt"), expected);
  // Every header line is 50 characters, an empty text too; an existing name is refused and
  // left as it was.
  write_export_file(43, "empty.txt", "", "D", 1, 0.0f, 1.0f, v, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(file_lines(dir / "empty.txt")[1], std::string(50, ' '));
  write_export_file(43, "seven.txt", "other", "D", 1, 0.0f, 1.0f, v, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(file_lines(dir / "seven.txt"), expected);
}

// A write that fails (the file size limit of the process) leaves no half file behind.
TEST(ExportFile, FailedWriteRemovesTheFile) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  std::vector<float> v(100000, 1.0f);
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int32_t ierr = 0;
  std::string reason;
  write_export_file(43, "big.txt", "t", "D", 100000, 0.0f, 1.0f, v.data(), ierr, &reason);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(reason, "File too large");
  EXPECT_FALSE(std::filesystem::exists(dir / "big.txt"));
  EXPECT_FALSE(fio::is_connected(43));
}

}  // namespace
}  // namespace vork
