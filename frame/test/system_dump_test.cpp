// The system-description dump.
#include "frame/system_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"
#include "qob/workspace.h"

namespace vork {
namespace {

// A work space holding a key-data array, constants, texts and file names at fixed places.
// Texts lie where the reader puts them: 1250 words of system text, one block of 1250 words per
// body, then the text lines; with no force groups the first coupling's description starts at
// word 1250 + 1250 NBDY + 1 and the joints follow its three line blocks.
struct Model {
  explicit Model(int32_t nbdy) : block(20000), ipdms(100, 0) {
    ikey = block.data();  // IKEY at element 1
    for (int k = 0; k < 300; ++k) ikey[k] = 0;
    const KeyData<int32_t> key(ikey);
    const ArraySlots<int32_t> slots(ipdms.data());
    key.bodies() = nbdy;
    key[kNtxsys] = 1250;
    key[kNtxbdy] = 1250;
    key[kNikbdy] = 8;
    key[kNchfil] = 5;  // IDUM's word holds a value that must not be printed
    key[kNcpl] = 1;
    key[kNjnt] = 1;
    for (int k = 0; k < 6; ++k) key.at(kKeplanDate)[k] = 10 + k;  // KEPLAN date and time
    slots[kConstantArray] = 301;
    rw(block.data(), 301) = 9.81f;
    slots[kTextArray] = 401;
    const int32_t lines = 1250 + 1250 * nbdy;
    for (int w = 0; w < lines + 120; w += 15) PACK_TEXT_WORDS("", iw_ptr(401 + w), 60);
    PACK_TEXT_WORDS("COUPLING ONE", iw_ptr(401 + lines), 60);
    PACK_TEXT_WORDS("JOINT ONE", iw_ptr(401 + lines + 90), 60);
    slots[kFileNameArray] = 5001;
    for (int w = 0; w < 14 * 15; w += 15) PACK_TEXT_WORDS("", iw_ptr(5001 + w), 60);
    PACK_TEXT_WORDS("sys-TEST.dat", iw_ptr(5001 + 30), 60);
    slots[kIkbdy] = 6001;
    for (int k = 0; k < 8 * nbdy; ++k) iw(block.data(), 6001 + k) = k + 1;
    PACK_TEXT_WORDS("PLATFORM", iw_ptr(6001), 8);
  }
  int32_t* iw_ptr(int64_t v) { return block.data() + (v - 1); }
  void dump(int32_t mode, int32_t& ierr) {
    DMPSYS(block.data(), reinterpret_cast<const float*>(block.data()),
           reinterpret_cast<const double*>(block.data()), ikey, ipdms.data(), mode, 6, ierr);
  }
  WorkspaceBlock block;
  int32_t* ikey;
  std::vector<int32_t> ipdms;
};

TEST(SystemDump, ModeOnePrintsKeyDataAndRunTimesOnly) {
  testing::ScopedRuntime r;
  Model m(1);
  int32_t ierr = 0;
  m.dump(1, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string out = rt().captured();
  EXPECT_EQ(out.rfind("\n\n     +-------------------------------------+\n"
                      "     !   DUMP OF SYSTEM DESCRIPTION DATA   !\n"
                      "     +-------------------------------------+\n\n\n", 0),
            0u);
  EXPECT_NE(out.find("       IDUM   :        0\n"), std::string::npos);
  EXPECT_NE(out.find("       NBDY   :        1\n       NIKBDY :        8\n"), std::string::npos);
  EXPECT_NE(out.find("       NRQTF  :        0\n     RUN TIME FOR MODULES:\n\n"
                     "     PELGIR DATE :  0 0 0 TIME :  0 0 0\n"
                     "     KEPLAN DATE : 101112 TIME : 131415\n"),
            std::string::npos);
  EXPECT_EQ(out.find("GRAV"), std::string::npos);
  EXPECT_EQ(out.find("ARRAY"), std::string::npos);
  // 68 key-data lines, the run-time heading and two per program line.
  EXPECT_EQ(std::count(out.begin(), out.end(), ':'), 68 + 1 + 4 * 2);
}

TEST(SystemDump, TextsFileNamesBodyRecordsAndArrays) {
  testing::ScopedRuntime r;
  Model m(1);
  int32_t ierr = 0;
  m.dump(2, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string out = rt().captured();
  EXPECT_NE(out.find("       GRAV   :  9.81000E+00\n"), std::string::npos);
  EXPECT_NE(out.find("     TEXT STRINGS FOR BODY NO .   1 : \n\n\n     TXBDY  : \n"), std::string::npos);
  EXPECT_NE(out.find("     TEXT STRING FOR COUPLING ELEMENT NO   1 : \n     TXCPL  : \n"
                     "     COUPLING ONE" + std::string(48, ' ') + "\n"),
            std::string::npos);
  EXPECT_NE(out.find("     TEXT STRING FOR JOINT NO   1 : \n     TXCPL  : \n     JOINT ONE"),
            std::string::npos);
  EXPECT_LT(out.find("COUPLING ONE"), out.find("JOINT ONE"));
  EXPECT_NE(out.find("     SYSFIL : \n     sys-TEST.dat"), std::string::npos);
  EXPECT_NE(out.find("     PLOFLO : \n"), std::string::npos);
  EXPECT_NE(out.find("     BODY NO:     1 CHBDY: PLATFORM\n       ARRAY  IKBDY(5:   8) \n\n"
                     "              5       6       7       8\n"),
            std::string::npos);
  EXPECT_NE(out.find("       ARRAY RQTF  (1:      0)  \n"), std::string::npos);
}

TEST(SystemDump, NoBodiesDumpsAnEmptyBodyArray) {
  testing::ScopedRuntime r;
  Model m(0);
  int32_t ierr = 0;
  m.dump(0, ierr);
  const std::string out = rt().captured();
  EXPECT_EQ(out.find("TEXT STRINGS FOR BODY"), std::string::npos);
  EXPECT_NE(out.find("       ARRAY IKBDY (1:      0)  \n"), std::string::npos);
}

TEST(SystemDump, ANonZeroStatusAfterTheKeyDataEndsTheDumpAtLabel100) {
  // The dump writers pass the status through, so a status that is not 0 after the key data
  // (here one set before the call) ends the dump there with -1 and the trace of label 100.
  testing::ScopedRuntime r;
  Model m(1);
  int32_t ierr = 5;
  m.dump(0, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = rt().captured();
  const std::string tail = "       NRQTF  :        0\n\n"
                           " *** ERROR RETURN FROM ROUTINE - DMPSYS\n"
                           " *** AT OR NEAR LABEL  100, IERR =   -1   ***\n\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

// ---- Every line the dump writes, on a two-body model laid out as the reader lays it ----------

// The print of one named value: seven blanks, the name in six columns, " : ", the value.
std::string int_line(const std::string& name, int value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "       %-6s : %8d\n", name.c_str(), value);
  return buf;
}
// A text: five blanks, the name in six columns and " : ", its 60-character lines, an empty line.
std::string text_block(const std::string& name, const std::vector<std::string>& lines) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "     %-6s : \n", name.c_str());
  std::string s = buf;
  for (const std::string& l : lines) s += "     " + l + std::string(60 - l.size(), ' ') + "\n";
  return s + "\n";
}

// Two bodies with texts, specified forces, couplings and a joint, body key records of 27
// words and every system array filled with values that tell its words apart: word j of
// integer array n holds 1000 n + j, of real or double array n the value n + j / 100.
struct TwoBodyModel {
  static constexpr int32_t kText = 1001, kFiles = 5201, kBodies = 5501;

  TwoBodyModel() : block(40000), ipdms(200, 0) {
    ikey = block.data();
    const KeyData<int32_t> key(ikey);
    key.bodies() = 2;
    key[kNtxsys] = 1250;
    key[kNtxbdy] = 1250;
    key[kNikbdy] = 27;
    key[kNnspf] = 2;
    key[kExtForceGroupCount] = 1;
    key[kNcpl] = 2;
    key[kNjnt] = 1;
    slot(kConstantArray) = 301;
    const float constants[6] = {9.81f, 1.025f, 0.00123f, 150.0f, 0.5f, 0.01f};
    for (int k = 0; k < 6; ++k) rw(block.data(), 301 + k) = constants[k];
    slot(kTextArray) = kText;
    for (int w = 0; w < 4200; w += 15) text(w + 1, "", 60);
    slot(kFileNameArray) = kFiles;
    for (int k = 0; k < 14; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "file-%02d.dat", k + 1);
      PACK_TEXT_WORDS(std::string_view(name), ws(kFiles + 15 * k), 60);
    }
    slot(kIkbdy) = kBodies;
    for (int k = 0; k < 2 * 27; ++k) iw(block.data(), kBodies + k) = 100 + k;
    PACK_TEXT_WORDS("PLATFORM", ws(kBodies), 8);
    PACK_TEXT_WORDS("BARGE", ws(kBodies + 27), 8);
  }
  int32_t& slot(SystemArray n) { return ipdms[n - 1]; }
  int32_t* ws(int64_t v) { return block.data() + (v - 1); }
  // Packs `t` into array 13 from its word `word` (from 1), `chars` characters.
  void text(int32_t word, const std::string& t, int32_t chars) {
    PACK_TEXT_WORDS(std::string_view(t), ws(kText + word - 1), chars);
  }
  std::string dump(int32_t mode) {
    int32_t ierr = 0;
    DMPSYS(block.data(), reinterpret_cast<const float*>(block.data()),
           reinterpret_cast<const double*>(block.data()), ikey, ipdms.data(), mode, 6, ierr);
    EXPECT_EQ(ierr, 0);
    return rt().captured();
  }
  WorkspaceBlock block;
  int32_t* ikey;
  std::vector<int32_t> ipdms;
};

// The key-data print: word k of IKEY holds 1000 + k, so each line tells which word it shows.
// The rows are those of the dump's layout; IDUM shows 0 whatever word 29 holds.
TEST(SystemDump, EveryKeyDataLineShowsItsWordAndEveryProgramItsRunTime) {
  struct Name {
    const char* name;
    int word;  // 0: IDUM
  };
  const std::vector<std::vector<Name>> rows = {
      {{"NTXBDY", 14}, {"NTXARR", 15}, {"NFNAM", 20}, {"MOTYP", 21}, {"NFIXBD", 25}},
      {{"NBDY", 26}},
      {{"NIKBDY", 27}, {"NIRBDY", 28}, {"IDUM", 0}, {"NIAMAS", 30}, {"NIKRET", 31}},
      {{"NIRETF", 32}, {"NISTIF", 33}, {"NIDMPL", 34}, {"NIDMPQ", 35}, {"NIF1TR", 36}},
      {{"NIR1TR", 37}, {"NIWICO", 38}, {"NIC1CO", 39}, {"NIC2CO", 40}, {"NIDRLF", 41}},
      {{"NIWADR", 42}, {"NIROLL", 43}, {"NIRSML", 44}, {"MAXELM", 45}, {"NIKELM", 46}},
      {{"NIRELM", 47}, {"NIKDYN", 48}, {"NIRDYN", 49}, {"MAXSPF", 50}, {"MAXCMP", 51}},
      {{"NIKSPF", 52}, {"NIRSPF", 53}, {"MAXXFO", 54}, {"NIKXFO", 55}, {"NIRXFO", 56}},
      {{"NCPL", 57}, {"MAXCPL", 58}, {"NIKCPL", 59}, {"NIRCPL", 60}, {"NJNT", 61}},
      {{"MAXJNT", 62}, {"NIKJNT", 63}, {"NIRJNT", 64}, {"NIRW", 65}, {"NREW", 66}},
      {{"NCUSTA", 67}, {"NWISTA", 68}, {"NNWSP1", 69}, {"NNWSP2", 70}, {"NNREWA", 71}},
      {{"NNCUPA", 72}, {"NNSPF", 73}, {"MAXTHR", 74}, {"NIKTHR", 75}, {"NIRTHR", 76}},
      {{"IRRET", 84}, {"NIWORK", 85}, {"NIKDHF", 77}, {"NIRDHF", 78}, {"NIWADD", 79}},
      {{"NIXSTO", 80}},
      {{"IREW", 90}, {"IIRW", 91}, {"ICUSTA", 92}, {"IWISTA", 93}, {"NDIRWA", 94}},
      {{"NRQTF", 98}},
  };
  testing::ScopedRuntime r;
  std::vector<int32_t> ikey(kKeyWords, 0);
  for (int k = 1; k <= 99; ++k) ikey[k - 1] = 1000 + k;
  // Run dates: PELGIR words 100-105, KEPLAN 106-111, RUVOTA 112-117, ZOBANE 118-123 hold
  // their word number less 60.
  for (int k = 100; k <= 123; ++k) ikey[k - 1] = k - 60;
  const std::vector<int32_t> ipdms(200, 1);
  int32_t ierr = 0;
  DMPSYS(nullptr, nullptr, nullptr, ikey.data(), ipdms.data(), 1, 6, ierr);
  EXPECT_EQ(ierr, 0);

  std::string expected = "\n\n     +-------------------------------------+\n"
                         "     !   DUMP OF SYSTEM DESCRIPTION DATA   !\n"
                         "     +-------------------------------------+\n\n\n";
  for (const auto& row : rows)
    for (const Name& n : row) expected += int_line(n.name, n.word == 0 ? 0 : 1000 + n.word);
  expected += "     RUN TIME FOR MODULES:\n\n"
              "     PELGIR DATE : 404142 TIME : 434445\n"
              "     KEPLAN DATE : 464748 TIME : 495051\n"
              "     RUVOTA DATE : 525354 TIME : 555657\n"
              "     ZOBANE DATE : 585960 TIME : 616263\n";
  EXPECT_EQ(rt().captured(), expected);
}

TEST(SystemDump, ConstantsAreTheFirstSixWordsOfTheirArray) {
  testing::ScopedRuntime r;
  TwoBodyModel m;
  const std::string out = m.dump(0);
  EXPECT_NE(out.find("     ZOBANE DATE :  0 0 0 TIME :  0 0 0\n"
                     "       GRAV   :  9.81000E+00\n"
                     "       RHOW   :  1.02500E+00\n"
                     "       RHOA   :  1.23000E-03\n"
                     "       DEPTH  :  1.50000E+02\n"
                     "       DIRSLO :  5.00000E-01\n"
                     "       SLOPE  :  1.00000E-02\n"
                     "     TXSYS  : \n"),
            std::string::npos);
}

// Every text of the system, of both bodies' blocks and of the force, coupling and joint lines,
// each at the word of array 13 where its reader stores it: the system texts at words 1, 46,
// 91 and 136; body b's block from word 1250 b + 1, its titles in words 1-45 and its 18 line
// texts from word 46 on, 30 words each; after word 3750 the first lines of the two specified
// forces (3751, 3781), their second lines (3811, 3841), the two lines of the external-force
// group (3871, 3901), the description lines of the two couplings (3931, 3961), their library
// lines (3991, 4021) and HLA names (4051, 4081), then the joint (4111).
TEST(SystemDump, EveryTextIsReadWhereItsReaderStoresIt) {
  const char* body_texts[18] = {"TXMASS", "TXRET",  "TXSTF",  "TXDPL",  "TXDPQ",  "TXFO1",
                                "TXMO1",  "TXWICO", "TXC1CO", "TXC2CO", "TXDRLF", "TXWADR",
                                "TXROLL", "TXSML",  "TXPOS",  "TXDYN",  "TXDHF",  "TXWADD"};
  testing::ScopedRuntime r;
  TwoBodyModel m;
  const std::pair<const char*, int> system_texts[4] = {
      {"TXSYS", 1}, {"TXINI", 46}, {"TXSIM", 91}, {"TXENV", 136}};
  std::string expected;
  for (const auto& [name, word] : system_texts) {
    const std::string t = std::string("SYSTEM ") + name;
    m.text(word, t + " 1", 60);
    m.text(word + 15, t + " 2", 60);
    m.text(word + 30, t + " 3", 60);
    expected += text_block(name, {t + " 1", t + " 2", t + " 3"});
  }
  m.text(181, "HLA HOST", 120);  // the system block's words after its four texts
  for (int b = 1; b <= 2; ++b) {
    const int block = 1250 * b;
    const std::string body = "BODY " + std::to_string(b);
    m.text(block + 1, body + " TITLE 1", 60);
    m.text(block + 16, body + " TITLE 2", 60);
    m.text(block + 31, body + " TITLE 3", 60);
    expected += "     TEXT STRINGS FOR BODY NO .   " + std::to_string(b) + " : \n\n\n";
    expected += text_block("TXBDY", {body + " TITLE 1", body + " TITLE 2", body + " TITLE 3"});
    for (int k = 0; k < 18; ++k) {
      const std::string t = body + " " + body_texts[k];
      m.text(block + 46 + 30 * k, t + std::string(60 - t.size(), '.') + "SECOND HALF", 120);
      expected += text_block(body_texts[k], {t + std::string(60 - t.size(), '.'), "SECOND HALF"});
    }
  }
  const std::pair<int, const char*> lines[] = {
      {3751, "SPEC FORCE 1"},  {3781, "SPEC FORCE 2"},  {3811, "SPEC FORCE 1 LINE 2"},
      {3841, "SPEC FORCE 2 LINE 2"}, {3871, "EXT FORCE LINE 1"}, {3901, "EXT FORCE LINE 2"},
      {3931, "COUPLING 1"},    {3961, "COUPLING 2"},    {3991, "LIBRARY 1"},
      {4021, "LIBRARY 2"},     {4051, "HLA NAME 1"},    {4081, "HLA NAME 2"},
      {4111, "JOINT 1"}};
  for (const auto& [word, t] : lines) m.text(word, t, 120);
  const std::pair<const char*, const char*> shown[] = {
      {"     TEXT STRING FOR SPECIFIED FORCE NO   1 : \n", "TXSPF"},
      {"     TEXT STRING FOR SPECIFIED FORCE NO   2 : \n", "TXSPF"},
      {"     TEXT STRING FOR COUPLING ELEMENT NO   1 : \n", "TXCPL"},
      {"     TEXT STRING FOR COUPLING ELEMENT NO   2 : \n", "TXCPL"},
      {"     TEXT STRING FOR JOINT NO   1 : \n", "TXCPL"}};
  const char* shown_text[] = {"SPEC FORCE 1", "SPEC FORCE 2", "COUPLING 1", "COUPLING 2",
                              "JOINT 1"};
  for (int k = 0; k < 5; ++k)
    expected += shown[k].first + text_block(shown[k].second, {shown_text[k], ""});

  const std::string out = m.dump(0);
  const std::size_t from = out.find("     TXSYS  : \n");
  const std::size_t to = out.find("     INPFIL : \n");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(out.substr(from, to - from), expected);
}

TEST(SystemDump, FileNamesInSlotOrderThenBodyRecordsFromWordFive) {
  testing::ScopedRuntime r;
  TwoBodyModel m;
  const char* names[14] = {"INPFIL", "ETSFIL", "SYSFIL", "INIFIL", "PREFIL", "TSFIL",  "PRIFLI",
                           "PRIFLS", "PRIFLD", "PRIFLO", "PLOFLI", "PLOFLS", "PLOFLD", "PLOFLO"};
  std::string expected;
  for (int k = 0; k < 14; ++k) {
    char file[16];
    std::snprintf(file, sizeof file, "file-%02d.dat", k + 1);
    expected += text_block(names[k], {file});
  }
  // Body b's record is words 27 (b - 1) + 1 to 27 b of array 20, holding 100 + its index from
  // 0; words 1-2 hold the name.
  auto record_lines = [](int b) {
    std::string s;
    for (int w = 5; w <= 27; ++w) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%8d", 100 + 27 * (b - 1) + w - 1);
      if ((w - 5) % 10 == 0) s += "       ";
      s += buf;
      if ((w - 5) % 10 == 9 || w == 27) s += "\n";
    }
    return s;
  };
  expected += "     BODY NO:     1 CHBDY: PLATFORM\n       ARRAY  IKBDY(5:  27) \n\n" +
              record_lines(1) + "     BODY NO:     2 CHBDY: BARGE   \n" +
              "       ARRAY  IKBDY(5:  27) \n\n" + record_lines(2) + "\n       ARRAY IRBDY (1:";
  const std::string out = m.dump(0);
  const std::size_t from = out.find("     INPFIL : \n");
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(out.substr(from, expected.size()), expected);
}

// A body count above 0 with no storage for the records dumps IKBDY as an empty array.
TEST(SystemDump, BodiesWithoutRecordStorageDumpAnEmptyBodyArray) {
  testing::ScopedRuntime r;
  TwoBodyModel m;
  m.slot(kIkbdy) = 0;
  const std::string out = m.dump(0);
  EXPECT_EQ(out.find("BODY NO:"), std::string::npos);
  EXPECT_NE(out.find("\n     PLOFLO : \n     file-14.dat" + std::string(49, ' ') +
                     "\n\n\n       ARRAY IKBDY (1:      0)  \n\n\n       ARRAY IRBDY (1:"),
            std::string::npos);
}

// Every system array after the body records, in the dump's order, with its length from the key
// data as the reader dimensions the array and the values of its own words. Array 37 (DRLF)
// holds the IKEY(24) + 1 start indices of the user-library data, as integers; the regular-wave
// records have 7 words each and the current records IKEY(41) words each.
TEST(SystemDump, EverySystemArrayWithItsLengthKindAndWords) {
  enum Kind { kInt, kReal, kDouble };
  struct Case {
    const char* name;
    Kind kind;
    SystemArray entry;
    int length;
  };
  // Key data of the model: the plain size words 2 to 33, NIRCPL 5, IKEY(24) 2; the counts
  // NBDY 2, NCPL 3, NJNT 1, NIRW 5, NREW 6, NCUSTA 7, NWISTA 4 all differ, and so do the
  // record lengths NIRBDY 9, NIKCPL 8, NIKJNT 10, NIRJNT 12, NIKCUR 37 and IKEY(235) 13.
  const Case cases[] = {
      {"IRBDY", kInt, kIrbdy, 18},           {"POSINI", kReal, kPosini, 12},
      {"COG", kReal, kCog, 6},               {"RMAS", kReal, kRmas, 14},
      {"AMAS", kReal, kAmas, 2},             {"KRETF", kInt, kKretf, 3},
      {"RETF", kReal, kRetf, 4},             {"STIF", kReal, kStif, 5},
      {"DMPL", kReal, kDmpl, 6},             {"DMPQ", kReal, kDmpq, 7},
      {"F1TR", kReal, kF1tr, 8},             {"R1TR", kReal, kR1tr, 9},
      {"WICO", kReal, kWico, 10},            {"C1CO", kReal, kC1co, 11},
      {"C2CO", kReal, kC2co, 12},            {"DRLF", kInt, kLibraryStartArray, 3},
      {"WADR", kReal, kWadr, 13},            {"ROLL", kReal, kRoll, 14},
      {"RSML", kReal, kRsml, 15},            {"KELM", kInt, kKelm, 16},
      {"RELM", kReal, kRelm, 17},            {"KDYN", kInt, kKdyn, 18},
      {"RDYN", kReal, kRdyn, 19},            {"KSPF", kInt, kKspf, 20},
      {"RSPF", kReal, kRspf, 21},            {"KXFO", kInt, kKxfo, 22},
      {"RXFO", kReal, kRxfo, 23},            {"KTHR", kInt, kKthr, 24},
      {"RTHR", kReal, kRthr, 25},            {"KDHF", kInt, kKdhf, 26},
      {"RDHF", kReal, kRdhf, 27},            {"KCPL", kInt, kKcpl, 24},
      {"RCPL", kDouble, kRcpl, 5},           {"KJNT", kInt, kKjnt, 10},
      {"RJNT", kReal, kRjnt, 12},            {"WADD", kReal, kWadd, 28},
      {"IIRWAV", kInt, kIirwav, 70},         {"WAVSP1", kReal, kWavsp1, 29},
      {"WADRP1", kReal, kWadrp1, 10},        {"WAVSP2", kReal, kWavsp2, 30},
      {"WADRP2", kReal, kWadrp2, 10},        {"IREWAV", kInt, kIrewav, 42},
      {"RREWAV", kReal, kRrewav, 31},        {"ICURPA", kInt, kIcurpa, 259},
      {"RCURPA", kReal, kRcurpa, 32},        {"IWINPA", kInt, kIwinpa, 64},
      {"RWINPA", kReal, kRwinpa, 52},        {"MOTMOD", kInt, kMotmod, 2},
      {"MOELIM", kInt, kMoelim, 14},         {"RQTF", kReal, kRqtf, 33},
  };
  testing::ScopedRuntime r;
  TwoBodyModel m;
  const KeyData<int32_t> key(m.ikey);
  key[kNirbdy] = 9;
  const KeyWord sizes[] = {kNiamas, kNikret, kNiretf, kNistif, kNidmpl, kNidmpq, kNif1tr,
                           kNir1tr, kNiwico, kNic1co, kNic2co, kNiwadr, kNiroll, kNirsml,
                           kNikelm, kNirelm, kNikdyn, kNirdyn, kNikspf, kNirspf, kNikxfo,
                           kNirxfo, kNikthr, kNirthr, kNikdhf, kNirdhf, kNiwadd, kNnwsp1,
                           kNnwsp2, kNnrewa, kNncupa, kNrqtf};
  for (int k = 0; k < 32; ++k) key[sizes[k]] = 2 + k;
  key[kNikcur] = 37;
  key[kUserLibraryCount] = 2;
  key[kNcpl] = 3;
  key[kNikcpl] = 8;
  key[kNircpl] = 5;
  key[kNikjnt] = 10;
  key[kNirjnt] = 12;
  key[kNirw] = 5;
  key[kNrew] = 6;
  key[kNcusta] = 7;
  key[kNwista] = 4;
  key[kWindRecordReals] = 13;
  // The arrays one after the other from word 6001, each two words longer than its length so
  // that a dump of too many words shows a stranger's value; RCPL in the double view.
  int32_t next = 6001;
  for (const Case& c : cases) {
    if (c.kind == kDouble) {
      m.slot(c.entry) = 9001;  // words 18001 on
      for (int j = 1; j <= c.length + 2; ++j)
        dw(m.block.data(), 9000 + j) = int{c.entry} + j / 100.0;
      continue;
    }
    m.slot(c.entry) = next;
    for (int j = 1; j <= c.length + 2; ++j, ++next) {
      if (c.kind == kInt)
        iw(m.block.data(), next) = 1000 * c.entry + j;
      else
        rw(m.block.data(), next) = static_cast<float>(int{c.entry} + j / 100.0);
    }
  }
  const std::string out = m.dump(0);

  // The array blocks after the body records: a header between empty lines, then the values.
  std::istringstream in(out.substr(out.find("       ARRAY IRBDY")));
  const std::regex header(R"(       ARRAY (\S[^(]{0,5})\(1:([ 0-9]{7})\)  )");
  std::vector<std::string> names;
  std::vector<int> lengths;
  std::vector<std::vector<double>> values;
  for (std::string line; std::getline(in, line);) {
    std::smatch h;
    if (std::regex_match(line, h, header)) {
      std::string name = h[1];
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
      lengths.push_back(std::stoi(h[2]));
      values.emplace_back();
    } else if (!line.empty()) {
      std::istringstream fields(line);
      for (std::string f; fields >> f;) values.back().push_back(std::stod(f));
    }
  }
  ASSERT_EQ(names.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names[k], c.name);
    EXPECT_EQ(lengths[k], c.length);
    ASSERT_EQ(values[k].size(), static_cast<std::size_t>(c.length));
    for (int j = 1; j <= c.length; ++j) {
      if (c.kind == kInt)
        EXPECT_EQ(values[k][j - 1], 1000.0 * int{c.entry} + j);
      else  // four significant digits printed
        EXPECT_NEAR(values[k][j - 1], int{c.entry} + j / 100.0, 1e-4 * int{c.entry});
    }
  }
}

// An array without storage (start index 0) is dumped empty whatever its length; one that
// starts at index 1 is dumped.
TEST(SystemDump, AnArrayWithoutStorageIsDumpedEmpty) {
  testing::ScopedRuntime r;
  TwoBodyModel m;
  const KeyData<int32_t> key(m.ikey);
  key[kNiamas] = 4;
  key[kNikret] = 2;
  m.slot(kAmas) = 0;
  m.slot(kKretf) = 1;  // the work space's first words, here the length-unit words of IKEY
  key.at(kLenuni)[0] = 7;
  key.at(kLenuni)[1] = 8;
  const std::string out = m.dump(0);
  EXPECT_NE(out.find("\n       ARRAY AMAS  (1:      0)  \n\n\n       ARRAY KRETF (1:      2)  \n\n"
                     "            7            8\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
