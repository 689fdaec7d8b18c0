// The stored channels of the storage dialogue on small synthetic systems: one row per case of the
// code layouts (wave kinds, element-level members, DP estimators, specified and external forces),
// each giving the codes of one kind and column as the layouts define them, and the capacity of
// the channel code list.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "forces/module/force_module.h"
#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/channel_selection.h"

namespace vork {
namespace {

// A work space holding the key data, the body records and status records of nb bodies and the
// channel tables of a run, laid out by hand; further arrays are made by the cases.
class Synthetic {
 public:
  // The section offsets the cases use (coupling_base(), section_a_start() and so on) are asked
  // from the key data, so they follow this capacity. No case puts more than two entries in a
  // section.
  static constexpr int32_t kMaxPerSection = 4;  // MAXELM, MAXTHR, MAXSPF, MAXCPL, MAXXFO
  // The key data array is made and filled first, because the body record length is derived from it
  // and the body array is sized by that length. The arrays start as zeros, so a case sets just the
  // words its layout depends on.
  explicit Synthetic(int32_t nb) : ws_(200000, 0), ipdms_(1000, 0) {
    int32_t* key = make(kKeyArray, kKeyWords);
    key[kNbdy - 1] = nb;
    key[kNirbdy - 1] = kBodyStatusWords;
    for (KeyWord w : {kMaxelm, kMaxthr, kMaxspf, kMaxcpl, kMaxxfo}) key[w - 1] = kMaxPerSection;
    // Asked after the five capacities are in the key, as the record length covers the sections
    // they size. The body array below needs it.
    key[kNikbdy - 1] = KeyData<int32_t>(key).sectioned_record_length();
    key[kMaxWaveDirections - 1] = 8;
    key[kNikfde - 1] = 16;
    key[kNikcpl - 1] = kCouplingRecordWords;
    make(kIkbdy, nb * key[kNikbdy - 1]);
    make(kIrbdy, nb * kBodyStatusWords);
    make(kMotmod, nb);
    // One column per body and one more for the global channels: with one body, column 1 is the
    // body and column 2 the global column. The method and stored-channel arrays hold two words per
    // column.
    const int32_t cols = kResponseKindSlots * (nb + 1);
    make(kResponseBodyCountArray, kResponseKindSlots);
    make(kChannelKindArray, cols);
    make(kMethodArray, 2 * cols);
    make(kStoredChannelArray, 2 * cols);
    make(kSimIntArray, kSimIntWords);
    make(kCalcIntArray, kCalcIntWords);
    make(kBodyMethodRealArray, 18 * nb);
    make(kHeadingWindowCountArray, 7 * nb);
    make(kHeadingWindowListArray, 7 * nb * 8);
    // The same 500 that the first test gives ChannelTables as its capacity. The second test gives
    // 4, so the words after its list still lie inside this array.
    make(kChannelCodeArray, 500);
  }
  // Reserves words for array n, notes its 1-based start in ipdms_ and returns a pointer to the
  // first word. One spare word is left after each array: the first starts at 1 and, with kKeyWords
  // words, the next at kKeyWords + 2. The vectors are not resized after construction, so returned
  // pointers stay valid while the object lives. n must lie in 1 to 1000, and the sum of all arrays
  // must stay within the 200000 words.
  int32_t* make(int32_t n, int32_t words) {
    ipdms_[n - 1] = next_;
    int32_t* p = &ws_[next_ - 1];
    next_ += words + 1;
    return p;
  }
  // Passes pointers into this object's vectors, so the Synthetic must outlive the system. The
  // tests call it before the cases make their further arrays, which land in the same storage.
  SimulationSystem system() { return SimulationSystem(ws_.data(), ipdms_.data()); }
  // Array n must have been made before: a start of 0 in ipdms_ would give the index -1.
  int32_t* ints(int32_t n) { return &ws_[ipdms_[n - 1] - 1]; }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }
  BodyKeyRecord<int32_t> body(int32_t ib) { return BodyKeyRecord<int32_t>(ints(kIkbdy), key()[kNikbdy], ib); }
  // Both body and word count from 1: status(1, 9) is element 8 of the array.
  int32_t& status(int32_t ib, int32_t w) { return ints(kIrbdy)[(ib - 1) * kBodyStatusWords + w - 1]; }

 private:
  std::vector<int32_t> ws_;
  std::vector<int32_t> ipdms_;
  int32_t next_ = 1;
};

// One row of the table. setup fills the work space and selects the channel, store runs the routine
// under test, and the codes found for kind and column are compared with codes, order included.
struct Case {
  const char* name;
  int32_t kind;
  int32_t column;
  std::function<void(Synthetic&, ChannelTables&)> setup;
  // The storage step: WAVSTO, or one member with its kind's question.
  std::function<void(const SimulationSystem&, ChannelTables&, const DialogueContext&, int32_t&)> store;
  // The typed input, one line per question; an empty line keeps the default. It stays empty where
  // nothing is asked.
  std::string answers;
  std::vector<int32_t> codes;
};

// Brings WAVSTO to the signature of Case::store; of the dialogue context it needs just the print
// unit.
void wave(const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr) {
  WAVSTO(s, t, d.lpu, ierr);
}
// Wraps a member storage routine m as a Case::store. The lambda captures by value, so it stays
// valid after this function returns; title is kept as a pointer and must be a string that lasts,
// as the literals here do.
auto member(void (*m)(const SimulationSystem&, ChannelTables&, const StorageKind&, bool,
                      const DialogueContext&, int32_t&),
            int32_t kind, const char* title, int32_t deflt, bool interactive) {
  return [=](const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr) {
    const StorageKind q{kind, title, {"XL force", "YL force", "ZL force", "XL moment", "YL moment", "ZL moment"},
                        deflt, kRunParKeyCount};
    m(s, t, q, interactive, d, ierr);
  };
}
// Marks the channel as selected in the kind table and raises the kind's count with it. Call it
// once per kind and column, since a second call would count the same column again.
void select(ChannelTables& t, int32_t kind, int32_t column, int32_t value = kPregeneratedChannel) {
  t.kind.kind(kind, column) = value;
  ++t.count(kind);
}

TEST(ChannelCodes, EachLayoutGivesItsCodes) {
  const std::vector<Case> cases = {
      {"wave elevation per direction, 10 wind-sea and 5 swell directions, global column",
       kWaveElevationKind, 2,
       [](Synthetic& y, ChannelTables& t) {
         y.key()[kNdirwa] = 15;
         select(t, kWaveElevationKind, 2);
         // The value 2 in method word 2 asks for one code per direction, so the 15 directions give
         // 1 to 15, wind sea and swell numbered on without a gap.
         t.method.word(2, kWaveElevationKind, 2) = 2;
       },
       wave, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"wave particle motion per direction, 2 directions", kWaveParticleKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         // Each code is 10 x direction + component, with components 1 to 6: direction 2, component
         // 3 is 23.
         y.key()[kNdirwa] = 2;
         select(t, kWaveParticleKind, 1);
         t.method.word(2, kWaveParticleKind, 1) = 2;
       },
       wave, "", {11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26}},
      {"slender element of 5 strips, IWDHF 4: the end strips", kSlenderParticleKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         // Codes are 10000 x element + 10 x strip + component. With 5 strips, the end strips 1 and
         // 5 give 10011 to 10017 and 10051 to 10057.
         int32_t* el = y.make(kKdhf, 8);
         el[kElStrips - 1] = 5;
         el[kElWaveModel - 1] = 4;
         y.body(1)[kDistElementCount] = 1;
         y.body(1)[kDistIntStart] = 1;
         select(t, kSlenderParticleKind, 1);
       },
       wave, "", {10011, 10012, 10013, 10014, 10015, 10016, 10017, 10051, 10052, 10053, 10054, 10055, 10056, 10057}},
      {"slender element of 2 strips, IWDHF 1: every strip, 3 components and the elevation",
       kSlenderParticleKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* el = y.make(kKdhf, 8);
         el[kElStrips - 1] = 2;
         // This wave model keeps components 1, 2, 3 and 7 and takes both strips, where the case
         // above has all seven components at the ends.
         el[kElWaveModel - 1] = 1;
         y.body(1)[kDistElementCount] = 1;
         y.body(1)[kDistIntStart] = 1;
         select(t, kSlenderParticleKind, 1);
       },
       wave, "", {10011, 10012, 10013, 10017, 10021, 10022, 10023, 10027}},
      {"diffracted-wave point 3 with components 1, 4 and 7", kDiffractedWaveKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* p = y.make(kDiffEntryArray, 16);
         // Word p[2 + c] marks component c, here 1, 4 and 7; the values 5, 9 and 12 do not show in
         // the codes. p[15] is the point number, which gives the tens digit 3. The expected codes
         // are not ascending, so their order is tested too.
         p[3] = 5, p[6] = 9, p[9] = 12, p[15] = 3;
         y.body(1)[kDiffEntryCount] = 1;
         y.body(1)[kDiffEntryStart] = 1;
         select(t, kDiffractedWaveKind, 1);
       },
       wave, "", {31, 37, 36}},
      {"first-order force per heading, H1 2, DOF 1, 3, 5", kFirstOrderForceKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         y.status(1, 9) = 3;
         // Word 9 + DOF flags a degree of freedom, and word 9 holds how many are set. A code is 10
         // x heading + DOF: first 1, 3, 5 without a heading, then 11 to 15 and 21 to 25 for the
         // two headings.
         y.status(1, 10) = y.status(1, 12) = y.status(1, 14) = 1;
         select(t, kFirstOrderForceKind, 1, kPregeneratedAndResult);
         t.method.word(2, kFirstOrderForceKind, 1) = 2;
         t.heading_count.count(kFirstOrderForceHeadings, 1) = 2;
       },
       wave, "", {1, 3, 5, 11, 13, 15, 21, 23, 25}},
      {"drift force per heading, H3 1, DOF 1 and 2, swell H6 2", kDriftForceKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* irr = y.make(kIirwav, kIrregularWaveRecordWords);
         irr[6] = 23;
         y.key()[kIirw] = 1;
         y.status(1, 27) = 2;
         y.status(1, 28) = y.status(1, 29) = 1;
         select(t, kDriftForceKind, 1, kPregeneratedAndResult);
         t.method.word(2, kDriftForceKind, 1) = 4;
         t.heading_count.count(kDriftForceHeadings, 1) = 1;
         // Swell codes are 10000 + 10 x heading + DOF. Its two headings give 10011 to 10022, while
         // the one heading of the other count gives 11 and 12.
         t.heading_count.count(kSwellDriftForceHeadings, 1) = 2;
       },
       wave, "", {1, 2, 11, 12, 10011, 10012, 10021, 10022}},
      {"drift damping in the time domain: the damping forces only", kDriftDampingKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         y.body(1).word(120) = 1;
         select(t, kDriftDampingKind, 1, kResultChannel);
       },
       wave, "", {1, 2, 6}},
      {"drift damping, resultant coefficients 1 and 5, no swell", kDriftDampingKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         // Word 119 + n stands for coefficient n, so words 120 and 124 add the codes 11 and 15
         // after the forces 1, 2 and 6.
         y.body(1).word(120) = y.body(1).word(124) = 1;
         select(t, kDriftDampingKind, 1);
         t.method.word(1, kDriftDampingKind, 1) = 2;
         t.method.word(2, kDriftDampingKind, 1) = 1;
       },
       wave, "", {1, 2, 6, 11, 15}},
      {"total force typed: ISTO 1 0 0 0 0 1", kTotalForceKind, 1,
       [](Synthetic&, ChannelTables& t) { select(t, kTotalForceKind, 1, kResultChannel); },
       member(SPESTO, kTotalForceKind, "TOTAL FORCE", 0, true), "Y\n1 0 0 0 0 1\n", {1, 6}},
      {"global position of a separated-motion body, by default", kGlobalPositionKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         y.body(1)[kBodyType] = kSeparatedMotionBody;
         select(t, kGlobalPositionKind, 1, kResultChannel);
       },
       member(SPESTO, kGlobalPositionKind, "GLOBAL POSITION", 1, false), "", {11, 12, 13, 14, 15, 16}},
      {"couplings: a fender and a wire, resultant and local components", kCouplingKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* c = y.make(kKcpl, 2 * kCouplingRecordWords);
         c[kCouplingType - 1] = kFenderCoupling;
         c[kCouplingRecordWords + kCouplingType - 1] = kSimpleWireCoupling;
         y.body(1)[kAttachedCouplings] = 2;
         // The body lists its couplings by number, and the tens digit of a code is that number.
         // The positioning elements below are listed by the first word of their record instead.
         y.body(1).word(y.key().coupling_base() + 1) = 1;
         y.body(1).word(y.key().coupling_base() + 2) = 2;
         select(t, kCouplingKind, 1, kResultChannel);
       },
       // The sum: no; resultant yes, global no, local yes.
       member(CPLSTO, kCouplingKind, "SUM COUPLING FORCES", 0, true), "N\nY\nN\nY\n",
       {10, 14, 15, 16, 17, 18, 20, 24, 25, 26}},
      {"positioning elements: a fender and a line, resultants and components", kPositioningKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* e = y.make(kKelm, 20);
         e[0] = 2, e[10] = 3;
         y.body(1)[kPositioningElements] = 2;
         // Start words count from 1: the record at e[0] starts at word 1 and the one at e[10] at
         // word 11. The tens digit of a code is still the element's place in the list, 1 or 2.
         y.body(1).word(y.key().section_a_start()) = 1;
         y.body(1).word(y.key().section_a_start() + 1) = 11;
         select(t, kPositioningKind, 1, kResultChannel);
       },
       // The sum: no; resultant (stored by default) kept, components yes.
       member(ELMSTO, kPositioningKind, "TOTAL POSITIONING FORCE", 0, true), "N\n\nY\n",
       {10, 11, 12, 13, 17, 18, 20, 21, 22, 23}},
      {"a dynamic line of two segments of 2 and 1 elements: its nodes and segment ends asked",
       kPositioningKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         CatenaryLineRecord<int32_t> line(y.make(kKelm, 60), nullptr, 0);
         line[kLineType] = 4;
         line[kLineSegments] = 2;
         // Segments of 2 and 1 elements make 3 elements and so 4 nodes, numbered from 0. Node
         // codes are 100000 + 10 x node + component, from 100001 to 100033.
         line.segment_elements(1) = 2;
         line.segment_elements(2) = 1;
         y.body(1)[kPositioningElements] = 1;
         y.body(1).word(y.key().section_a_start()) = 1;
         // The run parameters are shared state outside the Synthetic, so the loop calls
         // ALLOCATE_RUNPAR before setup. Both the text and its given flag are set.
         run_parameters().dynamic_mooring_lines = "1:1";
         run_parameters().given[kRpDynamicMooringLines] = true;
         select(t, kPositioningKind, 1, kResultChannel);
       },
       // The sum: no; resultant kept, components not; nodes and segment ends yes.
       member(ELMSTO, kPositioningKind, "TOTAL POSITIONING FORCE", 0, true), "N\n\n\nY\nY\n",
       {10, 10011, 10012, 100001, 100002, 100003, 100011, 100012, 100013, 100021, 100022, 100023,
        100031, 100032, 100033, 150011, 150012, 150021, 150022}},
      {"thrusters of type 2 and 5: force, and force and direction", kThrusterKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* r = y.make(kKthr, 20);
         // The type decides how many codes a thruster gets: type 2 gives 11, type 5 gives 21 and
         // 22.
         r[0] = 2, r[10] = 5;
         y.body(1)[kThrusterCount] = 2;
         y.body(1).word(y.key().section_c_start()) = 1;
         y.body(1).word(y.key().section_c_start() + 1) = 11;
         select(t, kThrusterKind, 1, kResultChannel);
       },
       member(THRSTO, kThrusterKind, "SUM THRUSTER FORCES", 0, false), "", {11, 21, 22}},
      {"Kalman-filter estimators, group 2 only", kDpEstimatorKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         // A DP body as the reader leaves it: its group read, both records from word 1.
         int32_t* k = y.make(kKdyn, 30);
         k[1] = 2;
         y.make(kRdyn, 90);
         y.body(1)[kPositioningIntStart] = 1;
         y.body(1)[kPositioningRealStart] = 1;
         // Group g takes the codes 6 x (g - 1) + 1 to 6 x g. Of the four rows of answers the
         // second is all ones, hence 7 to 12.
         y.status(1, kDpStatus) = 1;
         select(t, kDpEstimatorKind, 1, kResultChannel);
       },
       member(DYNSTO, kDpEstimatorKind, "DP-ESTIMATORS", 0, true),
       "Y\n0 0 0 0 0 0\n1 1 1 1 1 1\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
       {7, 8, 9, 10, 11, 12}},
      {"specified forces: a force in DOF 2 and a moment in DOF 6", kSpecifiedForceKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* f = y.make(kKspf, 20);
         // The last digit is the force's place in the body's list, 1 or 2, and not its degree of
         // freedom, 2 or 6. The moment has 1000 added, giving 1002.
         f[2] = 1, f[3] = 2, f[12] = 1, f[13] = 6;
         y.body(1)[kSpecForceCount] = 2;
         y.body(1).word(y.key().spec_force_base() + 1) = 1;
         y.body(1).word(y.key().spec_force_base() + 2) = 11;
         select(t, kSpecifiedForceKind, 1, kResultChannel);
       },
       member(SPFSTO, kSpecifiedForceKind, "SPECIFIED FORCE", 1, false), "", {1, 1002}},
      {"external force of a three-component body, from a user library", kExternalForceKind, 1,
       [](Synthetic& y, ChannelTables& t) {
         int32_t* f = y.make(kKxfo, 20);
         f[0] = 1;
         // Motion model 2 makes this the three-component body, so the codes without a force number
         // stop at 3. Those from 10 to 19 belong to force 1.
         y.ints(kMotmod)[0] = 2;
         y.body(1)[kExtForceCount] = 1;
         y.body(1).word(y.key().ext_force_base() + 1) = 1;
         select(t, kExternalForceKind, 1, kResultChannel);
       },
       [](const SimulationSystem& s, ChannelTables& t, const DialogueContext& d, int32_t& ierr) {
         EXFSTO(s, t, d.lpu, ierr);
       },
       "", {1, 2, 3, 10, 11, 12, 13, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runtime, directory and work space are made anew for each row, so no row sees the arrays or
    // unread answers of the one before. The directory comes before the open, which places
    // print.lis in it.
    testing::ScopedRuntime r(c.answers);
    testing::TempDir dir;
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(4, "print.lis", spec), 0);
    int32_t ierr = 0, ifile = 0, iresu = 2, pair[2] = {0, 0};
    ALLOCATE_RUNPAR(1, ierr);
    Synthetic y(1);
    SimulationSystem s = y.system();
    ChannelTables t(s, 500);
    // Runs after the tables are built, since select() writes through them, and before the storage
    // step that reads them.
    c.setup(y, t);
    const DialogueContext d{&ifile, &iresu, pair, 3, 0, 6, 4};
    try {
      c.store(s, t, d, ierr);
    } catch (...) {
      fio::flush_all();
      ADD_FAILURE() << r->captured();
      continue;
    }
    // An error status ends the whole test here, so the rows after it are not run.
    ASSERT_EQ(ierr, 0);
    std::vector<int32_t> codes;
    // stored holds the 1-based position of the channel's first code in the list and the number of
    // its codes, which follow one another.
    for (int32_t p = 0; p < t.stored.count(c.kind, c.column); ++p)
      codes.push_back(t.codes.code(t.stored.first(c.kind, c.column) + p));
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(t.stored.first(c.kind, c.column), 1);
    // next is the first free position of the list: 16 after 15 codes. Equality shows that the step
    // added nothing outside the selected channel.
    EXPECT_EQ(t.next - 1, static_cast<int32_t>(c.codes.size()));
  }
}

// A code list that would overflow fails the build before the code passing its capacity, with a
// message; nothing is written beyond the list.
TEST(ChannelCodes, FullCodeListFailsBeforeItsCapacityIsPassed) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  ASSERT_EQ(fio::open(4, "print.lis", spec), 0);
  Synthetic y(1);
  SimulationSystem s = y.system();
  // The capacity is 4 although the array behind it has 500 words, so code(5) can be written and
  // read back as a guard word.
  ChannelTables t(s, 4);
  // Five directions need five codes, one more than the list takes.
  y.key()[kNdirwa] = 5;
  select(t, kWaveElevationKind, 1);
  t.method.word(2, kWaveElevationKind, 1) = 2;
  t.codes.code(5) = -77;  // the word after the list's capacity
  int32_t ierr = 0;
  WAVSTO(s, t, 4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(t.codes.code(5), -77);
  // The four codes that fitted stay counted; the failure comes at the fifth.
  EXPECT_EQ(t.stored.count(kWaveElevationKind, 1), 4);
  // The print file must be flushed before it is read back, or the messages could still be in a
  // buffer.
  fio::flush_all();
  const std::string print = testing::read_file(dir / "print.lis");
  EXPECT_NE(print.find("Too many stored channels: the channel code list holds 4 codes"), std::string::npos)
      << print;
  EXPECT_NE(print.find("ERROR RETURN FROM ROUTINE - WAVSTO"), std::string::npos);
}

}  // namespace
}  // namespace vork
