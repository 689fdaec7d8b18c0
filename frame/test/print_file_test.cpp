#include "frame/print_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "frame/module_codes.h"
#include "frame/test/print_test_support.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

using testing::PrintFile;
using testing::ScopedRuntime;

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

int32_t counter() { return rt().state<PageState>().line_counter; }

// Prepares the page heading of `module` on `lpu` as start-up does; returns INIPAG's status,
// starting from `ierr`.
int32_t start_pages(int32_t module, int32_t lpu, int32_t ierr = 0) {
  int32_t date[6] = {};
  FText<17> text;
  INIPAG(module, date, text.s(), lpu, ierr);
  return ierr;
}

TEST(PrintFile, PagingCountersAndHeadingsMatchGolden) {
  ScopedRuntime rt;
  PrintFile pf;
  int32_t date[6] = {};
  FText<17> text;
  int32_t ierr = 0;
  INIPAG(2, date, text.s(), pf.unit(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::string(text.cs().view()), "16-MAY-2013 11:51");
  EXPECT_EQ(date[0], 2013);
  EXPECT_EQ(date[1], 5);
  EXPECT_EQ(date[2], 16);
  EXPECT_EQ(date[3], 11);
  EXPECT_EQ(date[4], 51);
  EXPECT_EQ(counter(), 61);

  NEW_PAGE_CHECK(5);  // the first check of a run starts page 1 without a form feed
  EXPECT_EQ(counter(), 8);
  for (int k = 1; k <= 5; ++k) fio::write_record(pf.unit(), "body " + std::to_string(k));
  NEW_PAGE_CHECK(47);
  EXPECT_EQ(counter(), 55);
  NEW_PAGE_CHECK(5);  // 60 is not exceeded
  EXPECT_EQ(counter(), 60);
  NEW_PAGE_CHECK(0);  // a full page takes nothing more and starts no page
  EXPECT_EQ(counter(), 60);
  NEW_PAGE_CHECK(1);
  EXPECT_EQ(counter(), 4);
  fio::write_record(pf.unit(), "after page 2");
  NEW_PAGE_CHECK(100);
  EXPECT_EQ(counter(), 60);
  NEW_PAGE_CHECK(57);
  EXPECT_EQ(counter(), 60);
  EXPECT_EQ(rt->state<PageState>().page, 4);
  EXPECT_EQ(pf.contents(), testing::read_file(testing::data_path("paging.lis")));
}

// Every finished page is on the file before the next one starts, so that a run that is killed
// keeps it.
TEST(PrintFile, FinishedPageIsWrittenOutBeforeTheNext) {
  ScopedRuntime rt;
  PrintFile pf;
  start_pages(2, pf.unit());
  NEW_PAGE_CHECK(5);
  for (int k = 1; k <= 5; ++k) fio::write_record(pf.unit(), "body " + std::to_string(k));
  NEW_PAGE_CHECK(60);
  fio::write_record(pf.unit(), "on page 2");
  const std::string on_disk = testing::read_file("print.lis");
  const std::string whole = pf.contents();
  EXPECT_TRUE(on_disk.ends_with("body 5\n")) << on_disk;
  EXPECT_EQ(whole.substr(0, on_disk.size()), on_disk);
  EXPECT_EQ(whole.substr(on_disk.size(), 3), " \f\n");
}

TEST(PrintFile, CounterAt55TakesFiveAndBreaksOnSix) {
  ScopedRuntime rt;
  PrintFile pf;
  start_pages(1, pf.unit());
  NEW_PAGE_CHECK(52);
  EXPECT_EQ(counter(), 55);
  NEW_PAGE_CHECK(6);
  EXPECT_EQ(counter(), 9);
  EXPECT_EQ(rt->state<PageState>().page, 2);
}

// The largest block a caller can announce starts a page and fills it, like any block of 57 lines
// or more.
TEST(PrintFile, HugeBlockFillsOnePage) {
  ScopedRuntime rt;
  PrintFile pf;
  start_pages(2, pf.unit());
  NEW_PAGE_CHECK(10);
  NEW_PAGE_CHECK(INT32_MAX);
  EXPECT_EQ(counter(), 60);
  EXPECT_EQ(rt->state<PageState>().page, 2);
  NEW_PAGE_CHECK(INT32_MAX);
  EXPECT_EQ(counter(), 60);
  EXPECT_EQ(rt->state<PageState>().page, 3);
}

TEST(PrintFile, HeadingNamesTheProgram) {
  const std::pair<int32_t, std::string> cases[] = {
      {1, "VORK-PELGIR"}, {2, "VORK-KEPLAN"}, {3, "VORK-RUVOTA"}, {4, "VORK-ZOBANE"},
      {5, "VORK-WUXTER"}, {6, "VORK-PELGIR"}, {0, "VORK-PELGIR"}};
  for (const auto& [module, name] : cases) {
    ScopedRuntime rt;
    PrintFile pf;
    start_pages(module, pf.unit());
    NEW_PAGE_CHECK(1);
    const auto lines = lines_of(pf.contents());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(5, 11), name) << module;
    EXPECT_EQ(lines[0].size(), 5u + 64u + 4u);
  }
}

// With a status already set the heading is not completed: the trace, and pages headed by blanks.
TEST(PrintFile, IniPagWithStatusSetTracesAndKeepsBlankHeading) {
  ScopedRuntime rt;
  PrintFile pf;
  int32_t ierr = start_pages(2, pf.unit(), -5);
  EXPECT_EQ(ierr, -1);
  NEW_PAGE_CHECK(1);
  const auto lines = lines_of(pf.contents());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], " *** ERROR RETURN FROM ROUTINE - INIPAG");
  EXPECT_EQ(lines[2], " *** AT OR NEAR LABEL    0, IERR =   -1   ***");
  EXPECT_EQ(lines[4], std::string(69, ' ') + "   1");
}

TEST(PrintFile, HeaderWithFileSwitchOneMatchesGolden) {
  ScopedRuntime rt;
  PrintFile pf;
  int32_t ierr = start_pages(3, pf.unit());
  const int32_t version[3] = {4, 0, 5};
  FText<42> vtext("4.0.5");
  HEADFI(3, 1, "16-MAY-2013 11:51", version, vtext.cs(), pf.unit(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(counter(), 8);
  EXPECT_EQ(pf.contents(), testing::read_file(testing::data_path("header_ifile1.lis")));
}

TEST(PrintFile, HeaderWithFileSwitchZeroIsOnlyTheLinkDateBlock) {
  ScopedRuntime rt;
  PrintFile pf;
  int32_t ierr = start_pages(3, pf.unit());
  const int32_t version[3] = {4, 1, 0};
  FText<42> vtext("4.1.0");
  HEADFI(3, 0, " 5-DEC-1999  9:05", version, vtext.cs(), pf.unit(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(pf.contents(), testing::read_file(testing::data_path("header_ifile0.lis")));
}

// The full header: the chain of programs with the running one in block letters, names
// letter-spaced from column 32, the version between blank lines, and the link date.
TEST(PrintFile, FullHeaderShowsTheChainOfPrograms) {
  const char* spaced[] = {"P E L G I R", "K E P L A N", "R U V O T A", "Z O B A N E"};
  for (int32_t module = kPelgir; module <= kWuxter; ++module) {
    ScopedRuntime rt;
    PrintFile pf;
    int32_t ierr = start_pages(module, pf.unit());
    const int32_t version[3] = {4, 0, 5};
    FText<42> vtext("4.0.5");
    HEADFI(module, 3, "16-MAY-2013 11:51", version, vtext.cs(), pf.unit(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(counter(), 50);
    const auto lines = lines_of(pf.contents());
    // Every other program of the chain appears letter-spaced from column 32; the running one not.
    // (the export program's chain ends with RUVOTA)
    for (int32_t other = 1; other <= 4; ++other) {
      int hits = 0;
      for (const auto& l : lines)
        if (l == std::string(31, ' ') + spaced[other - 1]) ++hits;
      EXPECT_EQ(hits, (other == module || (module == kWuxter && other == kZobane)) ? 0 : 1)
          << module << " " << other;
    }
    int run_of = 0;
    for (const auto& l : lines)
      if (l.find("RUN OF") != std::string::npos) ++run_of;
    EXPECT_EQ(run_of, module <= kZobane ? 1 : 0);
    if (module == kWuxter) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), "     Run of   WUXTER"), lines.end());
    }
    // The closing block: blank line, two empty records, version, blank line, link date.
    const std::vector<std::string> tail = {
        " ", "", "", std::string(18, ' ') + "Version 4.0.5", " ", "",
        std::string(18, ' ') + "MODULE LINKED AT 16-MAY-2013 11:51", "", " "};
    ASSERT_GE(lines.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - tail.size(), lines.end()), tail) << module;
  }
}

TEST(PrintFile, HeaderOfUnknownModuleFails) {
  ScopedRuntime rt;
  PrintFile pf;
  int32_t ierr = start_pages(6, pf.unit());
  const int32_t version[3] = {4, 0, 5};
  HEADFI(6, 2, "16-MAY-2013 11:51", version, "4.0.5", pf.unit(), ierr);
  EXPECT_EQ(ierr, -1);
  const auto lines = lines_of(pf.contents());
  ASSERT_EQ(lines.size(), 7u);  // heading, two empty records, the four trace records
  EXPECT_EQ(lines[4], " *** ERROR RETURN FROM ROUTINE - HEADFI");
  EXPECT_EQ(lines[5], " *** AT OR NEAR LABEL  500, IERR =   -1   ***");
}

}  // namespace
}  // namespace vork
