// The numbered-array data base: opening, definition, allocation, release, shrinking, inquiry,
// element access and the printed state.
#include "qob/database.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;  // messages go to the captured standard output

struct Store {
  explicit Store(int32_t nwiwa, int32_t nla = 20, int32_t files = 0, int32_t lpu = kOut)
      : block(nwiwa) {
    DMSOPN(block.data(), nwiwa, nla, files, lpu, ierr);
  }
  int32_t* m() { return block.data(); }
  int32_t& w(int64_t k) { return block.data()[k - 1]; }
  int32_t next_free() { return w(2 * w(6) + 1); }
  WorkspaceBlock block;
  int32_t ierr = 0;
};

std::string out() { return rt().captured(); }

TEST(Database, OpenRefusesTooFewArraysOrWordsAndLeavesTheArrayUntouched) {
  testing::ScopedRuntime r;
  for (auto [nwiwa, nla] : {std::pair{1000, 10}, {1000, -10}, {60, 20}}) {
    std::vector<int32_t> w(nwiwa, 77);
    int32_t ierr = 0;
    DMSOPN(w.data(), nwiwa, nla, 0, kOut, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(std::count(w.begin(), w.end(), 77), nwiwa);
  }
  EXPECT_NE(out().find("\n\n\n *** ERROR RETURN - Q O B LIBRARY ROUTINE DMSOPN ***\n"
                       "     ILLEGAL PARAMETER(S) : NWIWA, NLA  =    1000     -10\n"),
            std::string::npos);
}

TEST(Database, OpenWithOneFreeWordAndTheHeaderLayout) {
  testing::ScopedRuntime r;
  Store s(61, 20);  // 3L+1
  ASSERT_EQ(s.ierr, 0);
  EXPECT_EQ(s.w(1), 40);
  EXPECT_EQ(s.w(2), 60);
  EXPECT_EQ(s.w(4), kOut);
  EXPECT_EQ(s.w(5), 0);
  for (int k = 6; k <= 8; ++k) EXPECT_EQ(s.w(k), 20);
  EXPECT_EQ(s.w(9), 0);
  EXPECT_EQ(s.w(10), 0);
  EXPECT_EQ(DMS_GET(s.m(), 8, 6), 1);
  EXPECT_EQ(DMS_GET(s.m(), 8, 7), 21);
  EXPECT_EQ(DMS_GET(s.m(), 8, 8), 41);
  EXPECT_EQ(DMS_GET(s.m(), 8, 2), 61);
  EXPECT_EQ(s.next_free(), 61);
  int32_t p = 0;
  DMS_DEFINE(s.m(), 11, 1, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 2, s.ierr);
  EXPECT_EQ(s.ierr, 0);
  EXPECT_EQ(p, 61);
  DMS_DEFINE(s.m(), 12, 1, 1, 3, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 4, s.ierr);
  EXPECT_EQ(s.ierr, -1);

  Store f(1000, 20, 1);
  EXPECT_EQ(f.w(2), 100);
  EXPECT_EQ(f.w(9), 20);
  EXPECT_EQ(DMS_GET(f.m(), 8, 9), 61);
  EXPECT_EQ(DMS_GET(f.m(), 8, 10), 81);
  EXPECT_EQ(f.next_free(), 101);
}

TEST(Database, DefinitionErrorsInOrder) {
  testing::ScopedRuntime r;
  Store s(500);
  struct Case { int32_t n, nel, nwpe, code; };
  for (Case c : {Case{10, 1, 1, 11}, {21, 1, 1, 11}, {11, 1, 0, 12}, {11, 1, 11, 12},
                 {11, -1, 1, 26}}) {
    const int32_t before = s.ierr;
    DMS_DEFINE(s.m(), c.n, c.nel, c.nwpe, 55, s.ierr);
    EXPECT_EQ(s.ierr, before - 1) << c.code;
  }
  EXPECT_EQ(s.w(3), -5);
  // A counter at the bottom of the int32 range stays there, the status too (no wrap to positive).
  s.w(3) = INT32_MIN;
  s.ierr = INT32_MIN;
  DMS_DEFINE(s.m(), 10, 1, 1, 56, s.ierr);
  char name[8];
  int32_t count = 0;
  DMS_NAME_TEXT(s.m(), 36010000, 0, 57, FStr(name, 8), count);  // pair 01: corrupt
  EXPECT_EQ(s.w(3), INT32_MIN);
  EXPECT_EQ(s.ierr, INT32_MIN);
  int32_t p;
  s.ierr = 0;
  DMS_DEFINE(s.m(), 11, 3, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);
  DMS_DEFINE(s.m(), 11, 4, 1, 77, s.ierr);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_NE(out().find("     Attempt to redefine an array ( no.    11 ) for which\n"
                       "     primary storage is already reserved\n"
                       "     Detected by a DMS-routine called with label    77\n"),
            std::string::npos);
  EXPECT_NE(out().find("     Illegal number of words per element ( =  11 )\n"
                       "     specified for array number    11\n"),
            std::string::npos);
}

TEST(Database, AllocationAlignsEmptyArraysTakeAWordAndReallocationWarns) {
  testing::ScopedRuntime r;
  Store s(500);  // next free word 61 (odd)
  int32_t p = 0;
  DMS_DEFINE(s.m(), 11, 1, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);
  EXPECT_EQ(s.next_free(), 62);  // even now
  DMS_DEFINE(s.m(), 12, 3, 2, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 3), 63);  // one word higher
  EXPECT_EQ(p, (63 - 1) / 2 + 1);
  EXPECT_EQ(s.next_free(), 69);
  DMS_DEFINE(s.m(), 13, 0, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 13, p, 1, s.ierr);
  EXPECT_EQ(s.next_free(), 70);
  int32_t again = 0;
  DMS_ALLOCATE(s.m(), 12, again, 9, s.ierr);
  EXPECT_EQ(again, 32);
  EXPECT_EQ(s.ierr, 0);
  EXPECT_EQ(s.w(3), 0);
  EXPECT_NE(out().find(" *** WARNING from a  Q O B  library routine\n"
                       "     Primary storage requested for an array (no.    12 )\n"
                       "     already occupying storage  -  old storage used\n"),
            std::string::npos);
  DMS_ALLOCATE(s.m(), 14, p, 3, s.ierr);  // undefined
  EXPECT_EQ(s.ierr, -1);
  EXPECT_NE(out().find("an undefined array  (no.    14 )"), std::string::npos);
}

TEST(Database, OverflowReportsTheExcessOnceAndInSixtyFourBits) {
  testing::ScopedRuntime r;
  Store s(100);
  int32_t p = -5;
  DMS_DEFINE(s.m(), 11, 45, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 12, s.ierr);  // needs words 61..105: 5 too many
  EXPECT_EQ(s.ierr, -1);
  EXPECT_EQ(p, -5);
  EXPECT_EQ(s.next_free(), 61);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 3), 0);
  EXPECT_NE(out().find("     Available primary (\"core\") storage (of       100 words)\n"
                       "     exceeded (by         5 words) for array number    11\n"
                       "     Detected by a DMS-routine called with label    12\n"),
            std::string::npos);
  // 10 x 429496730 words wrap to a small count in 32 bits.
  s.ierr = 0;
  DMS_DEFINE(s.m(), 12, 429496730, 10, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 13, s.ierr);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_EQ(s.next_free(), 61);
}

TEST(Database, ReleaseZeroesOnlyWithPositiveNla) {
  testing::ScopedRuntime r;
  for (int32_t nla : {20, -20}) {
    Store s(200, nla);
    int32_t p11, p12;
    DMS_DEFINE(s.m(), 11, 4, 1, 1, s.ierr);
    DMS_ALLOCATE(s.m(), 11, p11, 1, s.ierr);
    DMS_DEFINE(s.m(), 12, 4, 1, 1, s.ierr);
    DMS_ALLOCATE(s.m(), 12, p12, 1, s.ierr);
    for (int k = 0; k < 8; ++k) s.w(p11 + k) = 9;
    DMS_RELEASE(s.m(), 12);
    EXPECT_EQ(s.next_free(), p12);
    EXPECT_EQ(s.w(p12), nla > 0 ? 0 : 9);
    EXPECT_EQ(s.w(p11), 9);
    for (int32_t n : {5, 21, 13}) DMS_RELEASE(s.m(), n);  // nothing
    EXPECT_EQ(s.next_free(), p12);
    DMS_RELEASE(s.m(), -1);
    EXPECT_EQ(s.next_free(), 61);
    EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 3), 0);
    EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 1), 4);  // the definition stays
    EXPECT_EQ(s.w(p11), nla > 0 ? 0 : 9);
    EXPECT_EQ(DMS_GET(s.m(), 8, 3), 68);  // largest use is never lowered
    EXPECT_EQ(s.ierr, 0);
  }
}

TEST(Database, PointerAndInquiry) {
  testing::ScopedRuntime r;
  Store s(200, 20, 1);
  int32_t p = 0;
  DMS_POINTER(s.m(), 8, p, 1, s.ierr);
  EXPECT_EQ(p, 41);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 8, 1), -1);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 21, 1), -1);
  DMS_POINTER(s.m(), 12, p, 1, s.ierr);  // undefined
  EXPECT_EQ(s.ierr, -1);
  DMS_DEFINE(s.m(), 12, 3, 2, 1, s.ierr);
  DMS_POINTER(s.m(), 12, p, 1, s.ierr);  // no storage
  EXPECT_EQ(s.ierr, -2);
  EXPECT_NE(out().find("     Primary storage address requested for\n"
                       "     an array ( no.    12 ) having no storage\n"),
            std::string::npos);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 2), 2);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 4), 0);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 9), 0);
  int32_t p1 = 0, p2 = 0;
  s.ierr = 0;
  DMS_POINTERS(s.m(), 6, p1, 0, p2, 7, p2, 0, p, 0, p, 1, s.ierr);
  EXPECT_EQ(p1, 1);
  EXPECT_EQ(p2, 21);
  EXPECT_EQ(s.ierr, 0);
}

TEST(Database, GetAndSetReachIntegerElements) {
  testing::ScopedRuntime r;
  Store s(300);
  int32_t p;
  DMS_DEFINE(s.m(), 11, 10, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);
  DMS_SET(s.m(), 11, 7, 4242);
  EXPECT_EQ(iw(s.m(), p + 6), 4242);
  EXPECT_EQ(DMS_GET(s.m(), 11, 7), 4242);
  EXPECT_EQ(DMS_GET(s.m(), 6, 11), 10);  // elements of array 11
  DMS_DEFINE(s.m(), 12, 3, 2, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);
  dw(s.m(), p + 2) = 2.5;
  EXPECT_EQ(dw(s.m(), p + 2), 2.5);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 3), 2 * (p + 2) - 1 - 4);  // words of element 1
}

TEST(Database, ShrinkMovesLaterArraysDownInOrderOfPosition) {
  testing::ScopedRuntime r;
  Store s(400);
  int32_t p;
  // Allocation order 13, 11, 12: array 12 ends up highest although 13 has the highest number.
  DMS_DEFINE(s.m(), 13, 10, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 13, p, 1, s.ierr);  // words 61..70
  DMS_DEFINE(s.m(), 11, 5, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);  // 71..75
  DMS_DEFINE(s.m(), 12, 3, 2, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);  // 77..82 (aligned)
  for (int k = 0; k < 5; ++k) s.w(71 + k) = 100 + k;
  dw(s.m(), p) = 1.25;
  dw(s.m(), p + 2) = -3.5;
  DMS_SHRINK(s.m(), 13, 4, 9, s.ierr);  // 61..64; 11 to 65, 12 to 71 (aligned)
  ASSERT_EQ(s.ierr, 0);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 13, 1), 4);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 3), 65);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 3), 71);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(s.w(65 + k), 100 + k);
  int32_t p12;
  DMS_POINTER(s.m(), 12, p12, 1, s.ierr);
  EXPECT_EQ(dw(s.m(), p12), 1.25);
  EXPECT_EQ(dw(s.m(), p12 + 2), -3.5);
  EXPECT_EQ(s.next_free(), 77);
  EXPECT_EQ(s.w(77), 0);  // freed words are zeroed
  // Errors: expansion and negative size.
  DMS_SHRINK(s.m(), 11, 6, 3, s.ierr);
  DMS_SHRINK(s.m(), 11, -1, 3, s.ierr);
  EXPECT_EQ(s.ierr, -2);
  // Shrinking the top array only moves the next free word.
  s.ierr = 0;
  DMS_SHRINK(s.m(), 12, 1, 3, s.ierr);
  EXPECT_EQ(s.next_free(), 73);
  // An array without storage only gets its new count.
  DMS_DEFINE(s.m(), 14, 9, 1, 1, s.ierr);
  DMS_SHRINK(s.m(), 14, 2, 3, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 14, 1), 2);
  EXPECT_EQ(s.ierr, 0);
}

TEST(Database, ShrinkToZeroKeepsOneWordSoStartsStayDistinct) {
  testing::ScopedRuntime r;
  Store s(400);
  int32_t p;
  DMS_DEFINE(s.m(), 11, 5, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);  // 61..65
  DMS_DEFINE(s.m(), 12, 5, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);  // 66..70
  DMS_SHRINK(s.m(), 11, 0, 1, s.ierr);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 12, 3), 62);
  DMS_RELEASE(s.m(), 12);
  EXPECT_EQ(DMS_INQUIRE(s.m(), 11, 3), 61);  // array 11 survives the release of 12
}

// The printed state of a store of NLA 1000 with file columns, from the layout of the print.
TEST(Database, PrintLayout) {
  testing::ScopedRuntime r;
  Store s(10000, 1000, 1);
  int32_t p;
  DMS_DEFINE(s.m(), 11, 300, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);
  DMS_DEFINE(s.m(), 12, 6, 2, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);
  DMS_DEFINE(s.m(), 13, 100, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 13, p, 1, s.ierr);
  DMS_RELEASE(s.m(), 13);
  DMS_DEFINE(s.m(), 13, 50, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 13, p, 1, s.ierr);
  DMS_SHRINK(s.m(), 11, 200, 1, s.ierr);
  DMS_DEFINE(s.m(), 21, 7, 1, 1, s.ierr);
  ASSERT_EQ(s.ierr, 0);
  DMS_PRINT(s.m(), 42);
  const std::string rule = "      " + std::string(68, '-') + "\n";
  // Number (10), 5 blanks, name (8 blanks), elements (10), words per element (9), pointer (13),
  // unit (7), address (10).
  auto row = [](int n, int nel, int w, int ptr) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%10d%5s%8s%10d%9d%13d%7d%10d\n", n, "", "", nel, w, ptr, 0, 0);
    return std::string(buf);
  };
  const std::string eq = std::string(13, ' ') + std::string(53, '=') + "\n";
  const std::string heading =
      rule +
      "      Array    Array     Number of   Words per  \"Core\"     File    File\n"
      "      number   name      elements    element    pointer    unit    address\n" +
      rule;
  const std::string expect =
      "1\n\n\n\n" + eq + "\n" +
      "                  D A T A   M A N A G E M E N T   S Y S T E M \n\n"
      "                        - content at checkpoint    42 -\n\n" +
      eq + "\n\n" +
      "      DMS has been \"opened\" to handle a maximum of   :       990 data arrays\n"
      "      Total size of primary storage working space    :     10000 words\n"
      "      Largest amount of working space used till now  :      5412 words\n"
      "      Currently available working space              :      4738 words\n"
      "      Zero flag (if \"on\", released storage is zeroed):           \"on\" \n"
      " \n\n\n"
      "      CURRENTLY DEFINED DATA ARRAYS :\n\n" +
      heading + " \n" +
      row(11, 200, 1, 5001) + row(12, 6, 2, 5201) + row(13, 50, 1, 5213) +
      "        14\n        15\n        16\n        17\n        18\n        19\n        20\n"
      " \n" +
      row(21, 7, 1, 0) +
      rule + "\n\n\n";
  EXPECT_EQ(out(), expect);
}

TEST(Database, PrintOfSixtyArraysPagesAtFortyOne) {
  testing::ScopedRuntime r;
  Store s(2000, 100);
  for (int32_t n = 11; n <= 70; ++n) DMS_DEFINE(s.m(), n, 1, 1, 1, s.ierr);
  DMS_PRINT(s.m(), 1);
  std::vector<std::string> lines;
  std::string text = out(), cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  auto index_of_row = [&](int32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10d", n);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(buf, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  for (int32_t n = 11; n <= 61; n += 10) {
    const int i = index_of_row(n);
    ASSERT_GT(i, 0);
    EXPECT_EQ(lines[i - 1], " ") << n;
  }
  const int i41 = index_of_row(41);
  EXPECT_EQ(lines[i41 - 6], "1");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "1"), 2);
}

TEST(Database, PrintWithANameTable) {
  testing::ScopedRuntime r;
  Store s(400, 20);  // book-keeping of 60 words, no file columns
  int32_t p;
  DMS_DEFINE(s.m(), 11, 3, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);  // words 61..63
  DMS_DEFINE(s.m(), 12, 2, 2, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);  // next even offset: word 65
  DMS_DEFINE(s.m(), 13, 1, 1, 1, s.ierr);  // defined, but above the highest named array
  ASSERT_EQ(s.ierr, 0);
  // Table at word T = 300: T+1 the letter-conversion flag, T+2 the highest named array, the
  // codes of array N at T+2N-2 and T+2N-1. "BODY" and "A1" for array 11, none for array 12.
  s.w(2 * 20 + 5) = 300;
  s.w(301) = 1;
  s.w(302) = 12;
  s.w(320) = 36493859;
  s.w(321) = 35190000;
  s.w(322) = 0;
  DMS_PRINT(s.m(), 7);
  const std::string rule = "      " + std::string(68, '-') + "\n";
  const std::string expect =
      "      Letter conversion flag (lower to upper)        :           \"on\" \n\n\n"
      "      CURRENTLY DEFINED DATA ARRAYS :\n\n" +
      rule +
      "      Array    Array     Number of   Words per  \"Core\"     File    File\n"
      "      number   name      elements    element    pointer    unit    address\n" +
      rule + " \n" +
      "        11     BODYA1           3        1           61\n"
      "        12        ??            2        2           65\n" +
      rule + "\n\n\n";
  const std::string text = out();
  const std::size_t at = text.find("      Letter conversion");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(text.substr(at), expect);
  EXPECT_EQ(s.w(3), 0);
  s.w(301) = 2;  // any flag but 1 is off
  DMS_PRINT(s.m(), 7);
  EXPECT_NE(out().find("      Letter conversion flag (lower to upper)        :           \"off\"\n"),
            std::string::npos);
}

TEST(Database, NameTextFromDigitPairs) {
  testing::ScopedRuntime r;
  Store s(200);
  char name[8];
  int32_t count = 0;
  // "BODY" = 66 79 68 89 -> pairs 36 49 38 59; "A1" = 65 49 -> 35 19, then 00.
  DMS_NAME_TEXT(s.m(), 36493859, 35190000, 1, FStr(name, 8), count);
  EXPECT_EQ(std::string(name, 8), "BODYA1  ");
  EXPECT_EQ(count, 6);
  DMS_NAME_TEXT(s.m(), 36010000, 0, 5, FStr(name, 8), count);  // pair 01: corrupt
  EXPECT_EQ(count, 1);
  EXPECT_EQ(s.w(3), -1);
  EXPECT_NE(out().find("     Illegal \"character number\" ( =        31 ) encountered\n"
                       "     during conversion from numbers to name - corrupt data?\n"
                       "     Detected by a DMS-routine called with label     5\n"),
            std::string::npos);
}

// The digit pairs of a name stand for the characters 33 to 126: pairs 3 and 96 are the ends of
// the range, 2 and 97 fall outside it and are reported with the character number they give.
TEST(Database, NameTextPairRangeEnds) {
  struct Case {
    int32_t code;
    const char* name;   // the characters taken
    int32_t character;  // the illegal character number reported, 0 for none
  };
  const Case cases[] = {
      {3960000, "!~", 0},     // pairs 03 96
      {2000000, "", 32},      // pair 02
      {97000000, "", 127},    // pair 97
      {3970000, "!", 127},    // pair 03, then 97
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime r;
    Store s(200);
    char name[8];
    int32_t count = -1;
    DMS_NAME_TEXT(s.m(), c.code, 0, 9, FStr(name, 8), count);
    EXPECT_EQ(std::string(name, 8), (std::string(c.name) + "        ").substr(0, 8)) << c.code;
    EXPECT_EQ(count, static_cast<int32_t>(std::strlen(c.name))) << c.code;
    EXPECT_EQ(s.w(3), c.character == 0 ? 0 : -1) << c.code;
    if (c.character != 0) {
      char line[80];
      std::snprintf(line, sizeof line, "     Illegal \"character number\" ( =%10d ) encountered\n",
                    c.character);
      EXPECT_NE(out().find(line), std::string::npos) << c.code << out();
    } else {
      EXPECT_EQ(out().find("Illegal"), std::string::npos) << c.code;
    }
  }
}

// Every book-keeping word DMSOPN writes, for NLA = 11 (words 1..33) and, with file columns,
// 1..55: the header, words per element 1 and the pointers 1, L+1, 2L+1 (3L+1, 4L+1) of the
// book-keeping arrays, next free word and largest use 3L+1 (5L+1), NWIWA.
TEST(Database, OpenWritesEveryBookKeepingWord) {
  testing::ScopedRuntime r;
  std::vector<int32_t> w(100, 5);
  int32_t ierr = 0;
  DMSOPN(w.data(), 100, 11, 0, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<int32_t> expect(100, 0);
  const std::vector<std::pair<int, int32_t>> set = {
      {1, 22}, {2, 33}, {4, kOut}, {6, 11}, {7, 11}, {8, 11},  // header
      {17, 1}, {18, 1}, {19, 1},                              // array 7: entries 6, 7, 8
      {23, 34}, {24, 100}, {25, 34},                          // array 8: entries 1, 2, 3
      {28, 1}, {29, 12}, {30, 23}};                           // entries 6, 7, 8
  for (auto [k, v] : set) expect[k - 1] = v;
  EXPECT_EQ(w, expect);  // NLA positive: the whole work array is zeroed

  std::vector<int32_t> f(100, 5);
  DMSOPN(f.data(), 100, -11, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<int32_t> fexpect(56, 0);
  const std::vector<std::pair<int, int32_t>> fset = {
      {1, 22}, {2, 55}, {4, kOut}, {5, 1}, {6, 11}, {7, 11}, {8, 11}, {9, 11}, {10, 11},
      {17, 1}, {18, 1}, {19, 1}, {20, 1}, {21, 1},             // array 7: entries 6..10
      {23, 56}, {24, 100}, {25, 56},                           // array 8: entries 1, 2, 3
      {28, 1}, {29, 12}, {30, 23}, {31, 34}, {32, 45}};        // entries 6..10
  for (auto [k, v] : fset) fexpect[k - 1] = v;
  // NLA negative: only the first 5L+1 words are zeroed.
  EXPECT_EQ(std::vector<int32_t>(f.begin(), f.begin() + 56), fexpect);
  EXPECT_EQ(f[56], 5);
  EXPECT_EQ(f[99], 5);
}

// The zeroing of a work array of several pages finds every word that was written, wherever it
// lies (the first and last word of a page, a lone word, the end of a short last page), in an
// array that is zero but for those words and in one written all over; a block handed out anew
// by WorkspaceBlock is zero throughout.
TEST(Database, OpenZeroesEveryWrittenWordOfAWorkArrayOfManyPages) {
  testing::ScopedRuntime r;
  constexpr int32_t kWords = 3 * 1024 + 7;
  const std::vector<int32_t> dirty = {1023, 1024, 2047, 2500, 3 * 1024, kWords - 1};
  for (const bool everywhere : {false, true}) {
    WorkspaceBlock block(kWords);
    int32_t* w = block.data();
    ASSERT_EQ(std::count(w, w + kWords, 0), kWords);
    if (everywhere) std::fill(w, w + kWords, -3);
    for (int32_t k : dirty) w[k] = 9;
    int32_t ierr = 0;
    DMSOPN(w, kWords, 11, 0, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    // Past the book-keeping (3L+1 words) nothing is left of what was written.
    EXPECT_EQ(std::count(w + 34, w + kWords, 0), kWords - 34) << everywhere;
    for (int32_t k : dirty) EXPECT_EQ(w[k], 0) << k;
    // Written again, handed out anew: zero.
    std::fill(w, w + kWords, 4);
    ASSERT_TRUE(block.resize(kWords));
    EXPECT_EQ(std::count(block.data(), block.data() + kWords, 0), kWords);
  }
}

// A work space of many megabytes as a run's start leaves it: a few pages written, the rest never
// touched. Opening it zeroes every written word (the first and last of a page, a lone word, the
// words of a page written all over) and leaves the untouched pages unheld by the system: the
// open neither writes nor reads them. A second open, once every page is held, still zeroes what
// was written since.
TEST(Database, OpenOfALargelyUntouchedWorkSpaceZeroesItWithoutHoldingItsPages) {
  testing::ScopedRuntime r;
  constexpr int32_t kWords = 4 * 1024 * 1024;  // 16 MB: mapped fresh by calloc
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  WorkspaceBlock block(kWords);
  int32_t* w = block.data();
  const std::vector<int32_t> dirty = {40, 1023, 1024, 700000, 2 * 1024 * 1024 + 1, kWords - 1};
  for (int32_t k : dirty) w[k] = 9;
  std::fill(w + 3 * 1024 * 1024, w + 3 * 1024 * 1024 + 4096, -3);
  const auto held_pages = [&] {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(w) & ~(page - 1);
    const std::size_t bytes = reinterpret_cast<std::uintptr_t>(w + kWords) - a;
    std::vector<unsigned char> v((bytes + page - 1) / page);
    EXPECT_EQ(mincore(reinterpret_cast<void*>(a), bytes, v.data()), 0);
    return std::count_if(v.begin(), v.end(), [](unsigned char c) { return (c & 1) != 0; });
  };
  const auto held_before = held_pages();
  int32_t ierr = 0;
  DMSOPN(w, kWords, 11, 0, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t k : dirty) EXPECT_EQ(w[k], 0) << k;
  // Counted before the words are read back below, which maps the pages.
  EXPECT_LE(held_pages(), held_before);
  EXPECT_LT(held_before, 64);
  EXPECT_EQ(std::count(w + 34, w + kWords, 0), kWords - 34);
  for (int32_t k : dirty) w[k] = 5;
  DMSOPN(w, kWords, 11, 0, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::count(w + 34, w + kWords, 0), kWords - 34);
}

// A release zeroes exactly the words from the new next free word to the old one minus 1, and
// never lowers the largest use; the words beyond stay as they are.
TEST(Database, ReleaseZeroesExactlyTheFreedWords) {
  testing::ScopedRuntime r;
  Store s(200, 20);  // book-keeping of 60 words
  int32_t p = 0;
  DMS_DEFINE(s.m(), 11, 4, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);  // 61..64
  DMS_DEFINE(s.m(), 12, 4, 1, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);  // 65..68
  ASSERT_EQ(s.ierr, 0);
  for (int k = 61; k <= 200; ++k) s.w(k) = 9;
  DMS_RELEASE(s.m(), 12);
  EXPECT_EQ(s.w(64), 9);
  for (int k = 65; k <= 68; ++k) EXPECT_EQ(s.w(k), 0) << k;
  EXPECT_EQ(s.w(69), 9);
  EXPECT_EQ(s.next_free(), 65);
  EXPECT_EQ(DMS_GET(s.m(), 8, 3), 68);
  for (int k = 65; k <= 68; ++k) s.w(k) = 9;
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);
  DMS_RELEASE(s.m(), -1);
  for (int k = 61; k <= 68; ++k) EXPECT_EQ(s.w(k), 0) << k;
  EXPECT_EQ(s.w(69), 9);
  EXPECT_EQ(s.next_free(), 61);
  // A shrink zeroes from the end of the shrunk array to the old next free word minus 1.
  DMS_ALLOCATE(s.m(), 11, p, 1, s.ierr);
  DMS_ALLOCATE(s.m(), 12, p, 1, s.ierr);
  for (int k = 61; k <= 68; ++k) s.w(k) = 9;
  DMS_SHRINK(s.m(), 12, 1, 1, s.ierr);
  EXPECT_EQ(s.w(65), 9);
  for (int k = 66; k <= 68; ++k) EXPECT_EQ(s.w(k), 0) << k;
  EXPECT_EQ(s.w(69), 9);
  EXPECT_EQ(s.ierr, 0);
}

// The store's messages code by code, from the table of the store's messages: the header by
// code (warnings up to 10), the code's lines indented 5 with the values in their fields, the
// label line.
TEST(Database, StoreMessagesCodeByCode) {
  const std::string warning = "\n\n\n *** WARNING from a  Q O B  library routine\n";
  const std::string error = "\n\n\n *** ERROR return from a  Q O B  library routine\n";
  const std::string label = "     Detected by a DMS-routine called with label    77\n";
  struct Case {
    int32_t code;
    std::string lines;
  };
  const Case cases[] = {
      {1, "     Primary storage requested for an array (no.    12 )\n"
          "     already occupying storage  -  old storage used\n"},
      {2, "     File unit no.  12 is already defined\n"},
      {3, ""},
      {10, ""},
      {11, "     Illegal data array number ( =    12 ) specified\n"},
      {12, "     Illegal number of words per element ( =  12 )\n"
           "     specified for array number   345\n"},
      {13, "     The DMS \"book-keeping-system\" (MCM) is corrupt\n"},
      {14, "     Available primary (\"core\") storage (of        12 words)\n"
           "     exceeded (by       345 words) for array number  6789\n"},
      {15, "     Implicit data array specification is incorrect\n"},
      {16, "     Primary storage address requested for\n"
           "     an array ( no.    12 ) having no storage\n"},
      {17, "     Zero or negative file unit or file address specified\n"},
      {18, "     An undefined file unit ( =   12 ) is specified\n"},
      {19, "     Error during transfer of array number    12\n"},
      {20, "     Incorrect control data (MCM) retrieved from file\n"},
      {21, "     Copying :  data array    12  does not exist\n"},
      {22, "     Copying :  data array    12  too small\n"},
      {23, "     Copying :  data array    12 and   345 of diff. type\n"},
      {24, "     Primary storage allocation attempted for\n"
           "     an undefined array  (no.    12 )\n"},
      {25, "     Primary storage address requested for\n"
           "     an undefined array  (no.    12 )\n"},
      {26, "     Negative dimension specified for array number    12\n"},
      {27, "     Negative shrinking (i.e. expansion) attempted\n"
           "     for array number    12\n"},
      {28, "     Maximum number of files (5) already defined\n"},
      {29, "     Attempt to merge two existing files\n"},
      {30, "     Attempt to redefine an array ( no.    12 ) for which\n"
           "     primary storage is already reserved\n"},
      {31, "     Incorrect subroutine reference or corrupt  MCM\n"},
      {32, "     Illegal array version number ( =    12 ) specified\n"},
      {33, "     Attempt to transfer a non-existing data array ( no.    12 )\n"
           "     to secondary storage\n"},
      {34, "     Attempt to transfer a non-existing data record ( no.    12 )\n"
           "     into data array number   345\n"},
      {35, ""},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime r;
    DMS_ERROR(c.code, 12, 345, 6789, 77, kOut);
    const std::string head = c.code <= 10 ? warning : error;
    EXPECT_EQ(out(), head + c.lines + label) << c.code;
    DMS_ERROR(c.code, 12, 345, 6789, 0, kOut);  // label 0: no label line
    EXPECT_EQ(out(), head + c.lines + label + head + c.lines) << c.code;
    DMS_ERROR(c.code, 12, 345, 6789, 77, 0);  // no print unit: nothing
    EXPECT_EQ(out(), head + c.lines + label + head + c.lines) << c.code;
  }
}

// The array-name messages code by code: the header and the label line for codes 11 to 49 (no
// label after 14 and 28), the name cut to its count; codes below 50 count an error.
TEST(Database, NameMessagesCodeByCode) {
  const std::string error = "\n\n\n *** ERROR return from a  Q O B  library routine\n";
  const std::string label = "     Detected by a DMS-routine called with label     9\n";
  const std::string cannot = "     Array  BODYA1  cannot be defined/redefined\n";
  struct Case {
    int32_t code;
    std::string expected;
  };
  const Case cases[] = {
      {10, ""},
      {11, error + "     Array name  BODYA1  is too long\n" + label},
      {12, error + "     Illegal character encountered in array name  BODYA1\n" + label},
      {13, error + "     Illegal \"character number\" ( =      4321 ) encountered\n"
                   "     during conversion from numbers to name - corrupt data?\n" + label},
      {14, error + "     Subroutine DMSANN is called out of order\n"
                   "     (or the DMS \"book-keeping-system\" is corrupt)\n"},
      {15, error + "     The DMS \"book-keeping-system\" exceeds available\n"
                   "     storage space in work array by   4321 words\n" + label},
      {16, error + cannot + "     Implicit numbering is requested, but not specified\n" + label},
      {17, error + cannot + "     The array name already exists (for array no. 4321)\n" + label},
      {18, error + cannot +
               "     Maximum number of data arrays ( =4321 ) has alreadybeen defined\n" + label},
      {19, error + cannot + "     Explicit numbering is requested, but not specified\n" + label},
      {20, error + cannot + "     The DMS \"book-keeping-system\" is corrupt\n" + label},
      {21, error + cannot + "     Illegal array number ( = 4321 ) requested\n" + label},
      {22, error + "     Storage allocation/release attempted for a non-\n"
                   "     existing array (BODYA1)\n" + label},
      {23, error + "     Name requested for an illegal array number (= 4321)\n" + label},
      {24, error + "     Pointer requested for an undefined array (BODYA1)\n" + label},
      {25, error + "     Inconsistent (corrupt) DMS-info for array BODYA1\n" + label},
      {26, error + "     Attempt to assign a secondary storage file to a non-\n"
                   "     existing array (BODYA1)\n" + label},
      {27, error + "     Attempt to transfer a non-existing array (BODYA1)\n"
                   "     to/from file\n" + label},
      {28, error + "     Attempt to retrieve an element from a non-existing\n"
                   "     array (BODYA1)\n"},
      {29, error + "     Attempt to introduce an element into a non-existing\n"
                   "     array (BODYA1)\n" + label},
      {30, error + label},
      {49, error + label},
      {50, ""},
      {51, "     Occured for array  BODYA1\n"},
  };
  const char name[8] = {'B', 'O', 'D', 'Y', 'A', '1', 'X', 'Y'};
  for (const Case& c : cases) {
    testing::ScopedRuntime r;
    int32_t count = 0;
    DMS_NAME_ERROR(c.code, FCStr(name, 8), 4321, 6, 9, kOut, count);
    EXPECT_EQ(out(), c.expected) << c.code;
    EXPECT_EQ(count, c.code < 50 ? -1 : 0) << c.code;
    DMS_NAME_ERROR(c.code, FCStr(name, 8), 4321, 6, 9, 0, count);  // silent, still counted
    EXPECT_EQ(out(), c.expected) << c.code;
    EXPECT_EQ(count, c.code < 50 ? -2 : 0) << c.code;
  }
  // A count of 0 (or of the whole length) keeps the whole name.
  testing::ScopedRuntime r;
  int32_t count = 0;
  DMS_NAME_ERROR(51, FCStr(name, 8), 0, 0, 9, kOut, count);
  DMS_NAME_ERROR(51, FCStr(name, 8), 0, 8, 9, kOut, count);
  EXPECT_EQ(out(), "     Occured for array  BODYA1XY\n     Occured for array  BODYA1XY\n");
}

}  // namespace
}  // namespace vork
