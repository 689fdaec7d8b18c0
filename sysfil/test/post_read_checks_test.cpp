// The checks after reading: couplings tied to bodies, points, branch points and wind turbines;
// the DP references and measured hawsers; the diffracted-wave applications; the lifting
// surfaces' thrusters; the hydrodynamic couplings and their groups. Whole files where the
// readers of the groups exist, otherwise a system laid out by hand in a fresh data base.
#include "sysfil/post_read_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frame/allocation.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "qob/database.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/dp_system.h"
#include "sysfil/system_arrays.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::kLocation;
using testing::ReadRun;
using testing::system_group;

// Element text must bring its own final newline, because groups are joined by plain concatenation
// and the next group or END has to start on a fresh line.
std::string coupling(const std::string& name, const std::string& element) {
  return "COUP DATA\n" + name + "\nCoupling " + name + " line 1\nline 2\n" + element;
}
// The card gets its newline here, while rest must carry its own. The BODY COMP heading is left to
// the caller, since several points may follow one heading within a body.
std::string point(const std::string& card, const std::string& rest = "") {
  return "COUP POIN\nPoint description 1\nPoint description 2\n" + card + "\n" + rest;
}
// Sub-groups go after the location lines, so whatever is passed in is read as part of this body
// and its points belong to it.
std::string body(const std::string& name, const std::string& sub_groups = "") {
  return body_group(name, "1", kLocation + sub_groups);
}
// Brings a name to the fixed width that the messages print: 8 characters for bodies and couplings,
// 32 for points. The resize also cuts, so a longer name would lose its tail.
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
// Both starts are 1-based, hence the two subtractions, and the array start counts doubles, so the
// cast has to come before the addition. With an array start of 101 and a data start of 21 the
// pointer stands 100 + 20 = 120 doubles into the block. Indexing the result is 0-based: v[20] is
// the coupling's value 21.
const double* coupling_values(const ReadRun& run, int32_t c) {
  const CouplingRecord<const int32_t> r(run.ints(kKcpl), c);
  return reinterpret_cast<const double*>(run.words()) + (run.ipdms()[kRcpl - 1] - 1) +
         (r[kCouplingDataStart] - 1);
}
// Body ib's list of attached couplings.
std::vector<int32_t> attached(const ReadRun& run, int32_t ib) {
  // The number of entries is a word of the body record itself, and entry k stands k words after
  // the coupling base that the key words give. The order is kept, so tests can compare the list
  // directly and see duplicates.
  const auto b = run.body(ib);
  std::vector<int32_t> list;
  for (int32_t k = 1; k <= b[kAttachedCouplings]; ++k)
    list.push_back(b.word(run.key().coupling_base() + k));
  return list;
}

const std::string kWireTo = "1.0E6 50 0.001 20 1 0 0 0\n0 0 0\n";  // a wire's data and failure
// An end is either a body name with three coordinates, the name of a coupling point, or @NONE. The
// default guide text gives no guides; a caller with guides passes the count line and one line for
// each guide.
std::string wire(const std::string& end1, const std::string& end2,
                 const std::string& guides = "0 /\n") {
  return "SIMP WIRE COUP\n" + end1 + "\n" + end2 + "\n" + guides + kWireTo;
}
// Takes bare body names, because the coordinates of both ends are filled in here. A point name or
// a name with coordinates would not fit the line.
std::string bumper(const std::string& a, const std::string& b) {
  return "BUMP ELEM COUP\n2 1 0.05 1.2 0\n" + a + " 0 0 0 0 0 5\n" + b +
         " 1 0 0 1 0 5\n0 50 1\n"
         "0.5 0 2\n";
}
// End 1 is the name of a branch point and not of a body. Two of these couplings with the same
// branch name therefore meet at one branch point.
std::string branch_wire(const std::string& branch, const std::string& end2) {
  return "MULT WIRE COUP\n" + branch + " " + end2 +
         " 1 0 0\n2E5 30 0 5 0 1\nBranch export\n1 10 2000\n";
}
// The characteristic has two points, and the tensioner test counts on this with its n = 2. Another
// number of points shifts the offsets used there.
std::string fixed(const std::string& end1, const std::string& end2) {
  return "FIXE ELON COUP\n" + end1 + "\n" + end2 +
         "\n2 3 1.5 2 0.01 1\nHawser name\n0 0 0\n"
         "2 1000 10\n1 5 100000\n";
}

// ---- Couplings through whole files -------------------------------------------------------

// Ends at bodies and at points become numbers; every attached end enters its body's list (both
// ends of a coupling between two points of one body too), the names are cleared, a point learns
// its coupling and end, and a wire end given as not connected attaches nothing.
TEST(CouplingChecks, EndsBecomeBodyAndPointNumbers) {
  // Numbers follow the order in the file: BARGE is body 1 and TUG body 2, P1 to P3 are points 1 to
  // 3, and W1, W2, W3 and BUMP are couplings 1 to 4. The expected values below depend on this
  // order.
  const ReadRun run(system_group() +
                    body("BARGE", "BODY COMP\n" + point("P1 FIXE 1 2 3") + point("P2 FIXE 4 5 6") +
                                      point("P3 FIXE 7 8 9")) +
                    body("TUG") + coupling("W1", wire("BARGE 0 0 5", "@NONE")) +
                    coupling("W2", wire("P1", "P2")) + coupling("W3", wire("TUG 0 0 1", "P3")) +
                    coupling("BUMP", bumper("TUG", "BARGE")) + "END\n");
  // An assertion and not an expectation, since the records read below are meaningful only after a
  // reading without errors.
  ASSERT_EQ(run.ierr(), 0) << run.print();
  const auto key = run.key();
  // A coupling has two ends and can enter the lists of bodies at most twice, so four couplings
  // need room for eight entries.
  EXPECT_EQ(key[kMaxcpl], 2 * key[kNcpl]);
  const int32_t* kcpl = run.ints(kKcpl);
  struct Expect {
    int32_t c, b1, b2, p1, p2;
  };
  // W2 runs between two points of BARGE, so both its ends give body 1, with points 1 and 2. W3
  // starts directly at TUG, which gives point 0, and ends at P3, which gives body 1 and point 3.
  // For W1 the end that is not connected gives body 0.
  for (const Expect& e : {Expect{1, 1, 0, 0, 0}, Expect{2, 1, 1, 1, 2}, Expect{3, 2, 1, 0, 3},
                          Expect{4, 2, 1, 0, 0}}) {
    const CouplingRecord<const int32_t> r(kcpl, e.c);
    EXPECT_EQ(r[kCouplingEnd1Body], e.b1) << e.c;
    EXPECT_EQ(r[kCouplingEnd2Body], e.b2) << e.c;
    EXPECT_EQ(r[kCouplingPoint1], e.p1) << e.c;
    EXPECT_EQ(r[kCouplingPoint2], e.p2) << e.c;
    for (int32_t w = 7; w <= 14; ++w) EXPECT_EQ(r.word(w), 0) << e.c << " word " << w;
  }
  // Seven entries in all: the four couplings have eight ends and W1 leaves one free. Coupling 2
  // stands twice for BARGE because both its points are on that body.
  EXPECT_EQ(attached(run, 1), (std::vector<int32_t>{1, 2, 2, 3, 4}));
  EXPECT_EQ(attached(run, 2), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(run.status(1)[kCouplingEndStatus], 1);
  EXPECT_EQ(run.status(2)[kCouplingEndStatus], 1);
  struct PointExpect {
    int32_t p, coupling, end;
  };
  // The link is also stored from the point's side. P3 is named as the second end of the third
  // coupling, so it holds coupling 3 and end 2.
  for (const PointExpect& e : {PointExpect{1, 2, 1}, PointExpect{2, 2, 2}, PointExpect{3, 3, 2}}) {
    const CouplingPointRecord<const int32_t> p(run.ints(kCouplingPointArray), e.p);
    EXPECT_EQ(p[kPointCoupling], e.coupling) << e.p;
    EXPECT_EQ(p[kPointCouplingEnd], e.end) << e.p;
  }
}

// Guides: the guide entries become point numbers and word 32 counts the guides with a hole.
TEST(CouplingChecks, GuidesWithAHoleAreCounted) {
  // The two guides differ only in the first number of their data line, 0 against 1.0, so the
  // expected count of 1 shows that this number decides.
  const std::string points =
      point("GA GUID 0 0 0", "0 0 0 1\n") + point("GB GUID 0 0 0", "1.0 0 0 1\n");
  const ReadRun run(system_group() + body("BARGE", "BODY COMP\n" + points) + body("TUG") +
                    coupling("W", wire("BARGE 0 0 5", "TUG 0 0 0", "2 /\nGA 1\nGB 1\n")) + "END\n");
  ASSERT_EQ(run.ierr(), 0) << run.print();
  EXPECT_EQ(CouplingRecord<const int32_t>(run.ints(kKcpl), 1)[kWireGuidesWithHole], 1);
  // The guide entries are two values apart, which is why the second one is at v[22]. The point
  // number takes the place of the name and is stored as a double like the rest of the coupling's
  // values.
  const double* v = coupling_values(run, 1);
  EXPECT_EQ(v[20], 1.0);  // GA, point 1
  EXPECT_EQ(v[22], 2.0);  // GB, point 2
}

// Two multiple wires at one branch point: the wire to the lower-numbered body is the master;
// two wires to one body are refused, the first of them still marked.
TEST(CouplingChecks, BranchPointsAndTheirMasterWire) {
  const std::string bodies = body("BARGE") + body("TUG") + body("THIRD");
  struct Case {
    std::string end_a, end_b;
    int32_t master_a, master_b, checked;
    bool refused;
  };
  // In the first case MW1 goes to THIRD, body 3, and MW2 to TUG, body 2, so the later coupling
  // becomes master. This tells a choice by body number from a choice by file order. In the second
  // case both wires go to TUG and the first one keeps the mark.
  for (const Case& c : {Case{"THIRD", "TUG", 0, 1, 1, false}, Case{"TUG", "TUG", 1, 0, 0, true}}) {
    SCOPED_TRACE(c.end_a + " " + c.end_b);
    const ReadRun run(system_group() + bodies + coupling("MW1", branch_wire("B", c.end_a)) +
                      coupling("MW2", branch_wire("B", c.end_b)) + "END\n");
    EXPECT_EQ(run.ierr(), c.refused ? -1 : 0) << run.print();
    // The message must appear exactly when the case is refused, so the accepted case also proves
    // that it stays away.
    EXPECT_EQ(
        run.printed("\n *** ERROR, Branch <B       >\n\n must be conn. to at least two bodies\n"),
        c.refused)
        << run.print();
    const CouplingRecord<const int32_t> a(run.ints(kKcpl), 1), b(run.ints(kKcpl), 2);
    EXPECT_EQ(a[kBranchMaster], c.master_a);
    EXPECT_EQ(b[kBranchMaster], c.master_b);
    EXPECT_EQ(a[kCouplingEnd1Body], 1);  // the branch point's number
    EXPECT_EQ(b[kCouplingEnd1Body], 1);
    // The entries at 6 and 7 are 1 and 2 in both cases, so neither the choice of the second wire
    // as master nor a refusal changes their order. Only the entry at 5 tells an accepted branch
    // point from a refused one.
    const int32_t* table = run.ints(kBranchPointArray);
    EXPECT_EQ(table[4], 2);
    EXPECT_EQ(table[5], c.checked);
    EXPECT_EQ(table[6], 1);
    EXPECT_EQ(table[7], 2);
    // A refused branch point is left out of the count, although its entries in the table above are
    // still filled.
    EXPECT_EQ(run.key()[kBranchPointCount], c.refused ? 0 : 1);
  }
}

// The errors of the ends and guides, each the only error of the run.
TEST(CouplingChecks, InconsistentEndsAreRefused) {
  // GX is an ordinary fixed point used wrongly as a guide. T1 and T2 are fixed points that also
  // carry a tensioner, so that one coupling can have a tensioner at each end.
  const std::string points = point("GX FIXE 0 0 0") +
                             point("T1 FIXE 0 0 0", "TENS\n500 100 50 4\n") +
                             point("T2 FIXE 0 0 0", "TENS\n500 100 50 4\n");
  struct Case {
    const char* what;
    std::string couplings;
    std::string message;
  };
  // The texts are compared character by character, blanks included. Wires and bumpers report the
  // same mistake in two different wordings, one in small letters and one in capitals, so each
  // needs a case of its own.
  const Case cases[] = {
      {"unknown body", coupling("C1", bumper("BARGE", "SHIP")),
       "\n *** ERROR, Nonexisting body <SHIP    >\n\n defined in coupling <C1      >\n"},
      {"unknown point", coupling("C1", wire("BARGE 0 0 0", "NOPOINT")),
       "\n *** ERROR, Illegal coupling point <" + padded("NOPOINT", 32) +
           ">\n\n defined in coupling <C1      >\n"},
      {"wire with one body at both ends", coupling("C1", wire("TUG 0 0 0", "TUG 1 0 0")),
       "\n *** ERROR, Body identifier <TUG     > is used for both bodies\n     in coupling <C1     "
       " >\n"},
      {"bumper with one body at both ends", coupling("C1", bumper("TUG", "TUG")),
       "\n *** ERROR, BODY IDENTIFIER <TUG     > IS USED FOR BOTH BODIES\n\n IN COUPLING <C1      "
       ">\n"},
      {"tensioners at both ends", coupling("C1", fixed("T1", "T2")),
       "\n *** ERROR, Coupling <C1      > has TENSIONER in both ends\n"},
      {"guide not defined", coupling("C1", wire("BARGE 0 0 0", "TUG 0 0 0", "1 /\nGZ 1\n")),
       "\n *** ERROR, Guide point <" + padded("GZ", 32) + "> is NOT DEFINED\n"},
      {"guide of a fixed point", coupling("C1", wire("BARGE 0 0 0", "TUG 0 0 0", "1 /\nGX 1\n")),
       "\n *** ERROR, Guide point <" + padded("GX", 32) + ">\n      must be type GUIDE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun run(system_group() + body("BARGE", "BODY COMP\n" + points) + body("TUG") +
                      c.couplings + "END\n");
    EXPECT_EQ(run.ierr(), -1) << run.print();
    EXPECT_TRUE(run.printed(c.message)) << run.print();
    // Exactly one error shows that a bad end does not set off further messages about the same
    // coupling.
    EXPECT_EQ(run.count("*** ERROR,"), 1) << run.print();
    // The routine's name in the print ties the error to the coupling check, and not to a reader
    // that stopped earlier on a faulty card.
    EXPECT_TRUE(run.printed("CHCKCP")) << run.print();
  }
}

// A fixed-elongation coupling between a body and a tensioner gets the combined characteristic of
// the coupling's table and the tensioner, whichever end the tensioner is at.
TEST(CouplingChecks, TensionerCharacteristicAtEitherEnd) {
  const std::string bodies =
      body("BARGE") + body("TUG", "BODY COMP\n" + point("TP FIXE 0 0 0", "TENS\n500 100 50 4\n"));
  // The two runs differ only in which end holds the tensioner. Everything else, the coupling's own
  // table included, is the same, so one set of expected values serves both.
  const ReadRun at_end2(system_group() + bodies + coupling("F", fixed("BARGE 1 2 3", "TP")) +
                        "END\n");
  const ReadRun at_end1(system_group() + bodies + coupling("F", fixed("TP", "BARGE 1 2 3")) +
                        "END\n");
  ASSERT_EQ(at_end2.ierr(), 0) << at_end2.print();
  ASSERT_EQ(at_end1.ierr(), 0) << at_end1.print();
  // The coupling's two points (elongation, force, damping) and the tensioner's values.
  const int32_t n = 2, nn = n + 3;
  const double* v = coupling_values(at_end2, 1);
  double d[nn], f[nn], c[nn], x[nn];
  float f0 = 500.0f, k0 = 50.0f;
  int32_t ierr = 0;
  {
    testing::CardFile print("");
    // The expected values come from the same routine, called directly, so the test proves which
    // inputs are used and where the results are stored, not the formula itself. From the card 500
    // 100 50 4 the first, third and fourth numbers are passed. The table lies by columns from
    // v[14]: elongation in 14 and 15, force in 16 and 17, damping in 18 and 19.
    PTCHA1(n, v + 14, v + 14 + n, v + 14 + 2 * n, f0, k0, 4.0f, nn, d, f, c, x, 0,
           testing::kPrintUnit, ierr);
  }
  ASSERT_EQ(ierr, 0);
  for (const ReadRun* run : {&at_end2, &at_end1}) {
    const double* w = coupling_values(*run, 1);
    EXPECT_EQ(CouplingRecord<const int32_t>(run->ints(kKcpl), 1)[kFixedCharacteristicSet], 1);
    // Four columns of nn values follow the coupling's own three columns without a gap. For n = 2
    // they start at 20, 25, 30 and 35, each five values after the one before. A change in the
    // layout of the coupling's values must be followed here.
    for (int32_t i = 0; i < nn; ++i) {
      EXPECT_DOUBLE_EQ(w[3 * n + 14 + i], d[i]) << i;
      EXPECT_DOUBLE_EQ(w[4 * n + 17 + i], f[i]) << i;
      EXPECT_DOUBLE_EQ(w[5 * n + 20 + i], c[i]) << i;
      EXPECT_DOUBLE_EQ(w[6 * n + 23 + i], x[i]) << i;
    }
  }
}

// ---- A system laid out by hand ------------------------------------------------------------

// A fresh data base with the system arrays dimensioned from key words that `set` fills, the
// bodies named in namespace 1 and the print file open on unit 4.
class HandSystem {
 public:
  // The order of steps matters. The key array is allocated first, because key() reads its start
  // from ipdms_. Then the key words are filled, by the fixed values and by set, and only then does
  // DMSSYS dimension the other arrays from them. The body pointers and the names come last, since
  // they need the arrays and the namespaces.
  HandSystem(const std::vector<std::string>& bodies,
             const std::function<void(KeyData<int32_t>)>& set)
      : block_(400000), ipdms_(1000, 0) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    // Opened by its bare name but read back through dir_, so the temporary directory has to be the
    // working directory by this point.
    fio::open(testing::kPrintUnit, "print.lis", spec);
    int32_t* w = block_.data();
    int32_t ierr = 0, start = 0;
    DMSOPN(w, 400000, 1000, 1, 6, ierr);
    DEFAL1(w, kKeyArray, kKeyWords, 1, start, 1, ierr);
    // The key array was allocated on its own before the others, so its start is entered by hand.
    // Without this line key() would compute its address from a start of 0.
    ipdms_[kKeyArray - 1] = start;
    KeyData<int32_t> k = key();
    k[kNtxsys] = k[kNtxbdy] = 1250;
    // One share of text for the system and one for each body: with two bodies this is 1250 * 3 =
    // 3750.
    k[kNtxarr] = 1250 * (1 + static_cast<int32_t>(bodies.size()));
    k.bodies() = static_cast<int32_t>(bodies.size());
    k[kNirbdy] = kBodyStatusWords;
    k[kNikcpl] = kCouplingRecordWords;
    k[kNikcpt] = kCouplingPointRecordWords;
    k[kNikhcp] = kHydroCouplingWords;
    set(k);
    // Has to follow set, because the length of a body record is worked out from key words that set
    // may have changed.
    k[kNikbdy] = k.sectioned_record_length();
    DMSSYS(w, k.data(), ipdms_.data(), testing::kPrintUnit, ierr);
    EXPECT_EQ(ierr, 0);
    INIT_BODY_POINTERS(ints(kIkbdy), k[kNikbdy], k.bodies());
    NS_INIT(29, ierr);
    // The tests use 1 for bodies, 10 for couplings, 15 for hydrodynamic couplings, 23 for lifting
    // surfaces, 24 for the coupling names given by turbines and hawsers, and 25 for members of
    // articulated structures. A test that adds names to another namespace needs it created here
    // first.
    for (int32_t ns : {1, 10, 24, 25}) NS_CREATE(ns, 1, 2, 0, ierr);
    for (int32_t ns : {15, 20, 21, 23}) NS_CREATE(ns, 1, 8, 0, ierr);
    // Adding the names in the order of the list makes the index of a name equal to its body
    // number, which the tests rely on when they expect 2 for the second body.
    for (const std::string& b : bodies) add(1, b);
    EXPECT_EQ(ierr, 0);
  }
  // The namespaces are reached without any handle and so are shared by the whole process. Freeing
  // them lets the next case build its own system without names left over from this one.
  ~HandSystem() { NS_FREE_ALL(); }

  // Returns the index of the name within its namespace. Some records store this index in place of
  // the text, so the callers write it straight into the record.
  int32_t add(int32_t ns, const std::string& name) {
    int32_t index = 0, st = 0;
    NS_ADD_ID(FCStr(name), index, ns, st);
    EXPECT_EQ(st, 0);
    return index;
  }
  // Closes the unit before reading, so that all output has reached the file. Call it only after
  // the routine under test has returned, since nothing can be printed to the unit afterwards.
  std::string print() {
    fio::close(testing::kPrintUnit);
    return testing::read_file(dir_ / "print.lis");
  }

  int32_t* iwa() { return block_.data(); }
  const int32_t* ipdms() const { return ipdms_.data(); }
  int32_t* ints(SystemArray a) { return block_.data() + (ipdms_[a - 1] - 1); }
  float* reals(SystemArray a) {
    return reinterpret_cast<float*>(block_.data()) + (ipdms_[a - 1] - 1);
  }
  // The start counts elements of the array's own type, so the cast comes before the addition. A
  // start of 11 means 80 bytes into the block for doubles but 40 bytes for integers or reals.
  double* doubles(SystemArray a) {
    return reinterpret_cast<double*>(block_.data()) + (ipdms_[a - 1] - 1);
  }
  KeyData<int32_t> key() { return KeyData<int32_t>(ints(kKeyArray)); }
  BodyKeyRecord<int32_t> body(int32_t ib) {
    return BodyKeyRecord<int32_t>(ints(kIkbdy), key()[kNikbdy], ib);
  }
  BodyGroupStatus<int32_t> status(int32_t ib) {
    return BodyGroupStatus<int32_t>(ints(kIrbdy), kBodyStatusWords, ib);
  }
  CouplingRecord<int32_t> coupling(int32_t c) { return CouplingRecord<int32_t>(ints(kKcpl), c); }
  // Padding with blanks gives short names the full eight characters that the packing is told to
  // take.
  void pack(int32_t* words, const std::string& name) {
    PACK_TEXT_WORDS(FCStr(padded(name, 8)), words, 8);
  }

 private:
  // Members are built in this order, so the runtime and the directory exist before the constructor
  // opens the print file. They are destroyed in reverse, after the destructor has freed the
  // namespaces.
  testing::ScopedRuntime runtime_;
  testing::TempDir dir_;
  WorkspaceBlock block_;
  std::vector<int32_t> ipdms_;
};

// ---- Wind turbines and their moment coupling ------------------------------------------------

struct TurbineCase {
  const char* what;
  int32_t couplings;    // 0 or 1 moment coupling
  std::string name;     // the coupling's identifier
  std::string end1;     // its end-1 body
  double axis_x;        // first component of its axis
  std::string message;  // "" when the check passes
};

// An axis of 0.9999 is already refused, so the test on the axis is a tight one. The last two cases
// give the same message: a coupling of another name and a system without couplings look alike to
// the turbine.
TEST(CouplingChecks, TurbineFindsItsMomentCoupling) {
  const TurbineCase cases[] = {
      {"axis exactly along x", 1, "ROTOR", "BARGE", 1.0, ""},
      {"axis 0.9999", 1, "ROTOR", "BARGE", 0.9999,
       "\n *** ERROR, Axis in coupling: ROTOR   \n has to be (1. , 0., 0. )\n"},
      {"turbine at end 2", 1, "ROTOR", "TUG", 1.0,
       "\n *** ERROR, Body ( BARGE    )\n has to be body 1 in coupling: ROTOR   \n"},
      {"coupling of another name", 1, "OTHER", "BARGE", 1.0,
       "\n *** ERROR, Coupling:     ROTOR   \n specified in WIND TURBINE ( body  1 BARGE ) not "
       "found\n"},
      {"system without couplings", 0, "", "", 1.0,
       "\n *** ERROR, Coupling:     ROTOR   \n specified in WIND TURBINE ( body  1 BARGE ) not "
       "found\n"},
  };
  for (const TurbineCase& c : cases) {
    SCOPED_TRACE(c.what);
    HandSystem s({"BARGE", "TUG"}, [&](KeyData<int32_t> k) {
      k[kNcpl] = c.couplings;
      k[kMaxcpl] = 2 * c.couplings;
      k[kNircpl] = 10;
      k[kTurbineCount] = 1;
      k[kTurbineIntWords] = kTurbineFixedInts;
    });
    // A start of 1 gives body 1 the first turbine record; body 2 gets none.
    s.body(1)[kTurbineStart] = 1;
    int32_t* turbine = s.ints(kTurbineInts);
    turbine[kTurbineCouplingName - 1] = s.add(24, "ROTOR");
    // The value -1 stands for a coupling not found yet, and the last expectation of the loop tells
    // from it whether the link was made.
    turbine[kTurbineCoupling - 1] = -1;
    if (c.couplings == 1) {
      s.add(10, c.name);
      const CouplingRecord<int32_t> r = s.coupling(1);
      r[kCouplingType] = kMomentCoupling;
      r[kCouplingDataStart] = 1;
      s.pack(r.at(kCouplingBody1), c.end1);
      // The other body goes to end 2, so that the two ends differ and the case tests only which
      // end the turbine is at.
      s.pack(r.at(kCouplingBody2), c.end1 == "BARGE" ? "TUG" : "BARGE");
      s.doubles(kRcpl)[0] = c.axis_x;
    }
    int32_t status = 0;
    CHCKCP(s.iwa(), s.ipdms(), testing::kPrintUnit, status);
    const std::string print = s.print();
    EXPECT_EQ(status, c.message.empty() ? 0 : -1) << print;
    if (!c.message.empty()) {
      EXPECT_NE(print.find(c.message), std::string::npos) << print;
    }
    // The link is expected wherever the name matches, also in the cases refused for the axis or
    // for the wrong end. Finding the coupling and approving it are separate steps.
    EXPECT_EQ(turbine[kTurbineCoupling - 1], c.name == "ROTOR" ? 1 : -1);
  }
}

// Through the whole reading: a turbine in a system without any coupling is examined too and
// reported, where its coupling word would otherwise stay -1 unnoticed.
TEST(CouplingChecks, TurbineWithoutAnyCouplingIsReported) {
  // The turbine's body is called ROTOR and its coupling ROTMOM, so the message shows that each
  // name is printed in its own place.
  const std::string turbine =
      "WIND FORC COEF\nW\nW\n3 0\n0 1 2 3 4 5 6\n90 11 12 13 14 15 16\n180 21 22 23 24 25 26\n"
      "WIND TURB SPEC\nlib.dat\nTURB1\n90 12000\nINTC\nreg.dat\nROTMOM\n63 6\n3 1\nE1 10 3 -2\n";
  const ReadRun run(system_group() + body("HULL") + body("ROTOR", turbine) + "END\n", 1, 400000,
                    {{"lib.dat", "aerofoils\n"}, {"reg.dat", "regulator\n"}});
  EXPECT_EQ(run.ierr(), -1) << run.print();
  EXPECT_TRUE(run.printed("\n *** ERROR, Coupling:     ROTMOM  \n specified in WIND TURBINE ( body  2"
                          " ROTOR ) not found\n"))
      << run.print();
  EXPECT_EQ(run.ints(kTurbineInts)[kTurbineCoupling - 1], -1);
}

// ---- DP references and measured hawsers --------------------------------------------------------

// Body 1 (BARGE) has a Kalman filter estimating non-linear lines with one measured hawser; body
// 2 (TUG) is the other body of the hawser's coupling.
struct DpSystem {
  HandSystem s{{"BARGE", "TUG"}, [](KeyData<int32_t> k) {
                 k[kNcpl] = 2;
                 k[kMaxcpl] = 4;
                 k[kNircpl] = 40;
                 k[kNikdyn] = 40;
                 k[kNirdyn] = 100;
                 k[kCouplingPointCount] = 1;
                 k[kCouplingPointWords] = 10;
               }};
  // These pointers are taken from s and must be declared after it, because members are initialised
  // in the order of declaration.
  int32_t* kdyn = s.ints(kKdyn);
  float* rdyn = s.reals(kRdyn);

  DpSystem(const std::string& reference, const std::string& hawser, int32_t type,
           int32_t controller = kKalmanFilter) {
    s.status(1)[kDpStatus] = 1;
    s.body(1)[kPositioningIntStart] = 1;
    s.body(1)[kPositioningRealStart] = 1;
    kdyn[kDpType - 1] = controller;
    kdyn[3] = 4;  // line tension measurement: estimated non-linear lines
    s.pack(kdyn + (kDpReference - 1), reference);
    // A value that no reference here can give, so a controller that is passed over can be told
    // from one whose reference was set to 0.
    kdyn[kDpReferenceBody - 1] = 99;
    kdyn[22] = 0;  // no estimated lines
    kdyn[23] = 1;  // one hawser: seed, name, sign
    // The hawser's name goes into namespace 24 and the couplings' names into 10, so the check has
    // to find the coupling by its text. NOSUCH exists only in the first of the two and is refused
    // for that reason.
    kdyn[25] = s.add(24, hawser);
    s.add(10, "WIRE");
    s.add(10, "OTHER");
    for (int32_t c = 1; c <= 2; ++c) {
      const CouplingRecord<int32_t> r = s.coupling(c);
      r[kCouplingType] = c == 1 ? type : kSimpleWireCoupling;
      // Twenty values for each coupling, so the data start at 1 and 21 and fill the 40 values
      // asked for in the key words.
      r[kCouplingDataStart] = 20 * (c - 1) + 1;
      r[kCouplingEnd1Body] = 2;               // end 1 at the TUG
      // Coupling 2 has both ends at the TUG. That makes OTHER an existing wire of the right type
      // that is still not connected to BARGE.
      r[kCouplingEnd2Body] = c == 1 ? 1 : 2;  // end 2 at the barge
    }
    // Each value shows its own position: value 6 is 6.25 and value 7 is 7.25. An expected 6.25
    // therefore means that the attachment point was read from value 6, and a shift by one shows at
    // once.
    for (int32_t v = 1; v <= 20; ++v) s.doubles(kRcpl)[v - 1] = v + 0.25;
    s.ints(kCouplingPointArray)[kPointDataStart - 1] = 1;
    s.reals(kCouplingPointReals)[0] = 3.5f;
    s.reals(kCouplingPointReals)[1] = 4.5f;
  }
  // Reads the print after the check, which closes the unit, so each system can be run once.
  int32_t run(std::string& print) {
    int32_t status = 0;
    CHCKDP(s.iwa(), s.ipdms(), testing::kPrintUnit, status);
    print = s.print();
    return status;
  }
};

TEST(DpChecks, ReferenceBodies) {
  struct Case {
    std::string reference;
    int32_t controller, word12;
    std::string message;
  };
  // A body may refer to the global system, which gives 0, or to another body, which gives that
  // body's number. Its own name is refused with the same message as an unknown one, and both leave
  // 0 behind.
  const Case cases[] = {
      {"GLOBAL", kKalmanFilter, 0, ""},
      {"TUG", kKalmanFilter, 2, ""},
      {"BARGE", kKalmanFilter, 0,
       "\n *** ERROR, BODY <BARGE   >\nBODY <BARGE   > USED IN DP REFERENCE\nIS NOT DEFINED ON "
       "SYSTEM FILE\n"},
      {"SHIP", kKalmanFilter, 0, "BODY <SHIP    > USED IN DP REFERENCE"},
      {"SHIP", kZedpController, 99, ""},  // passed over entirely
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    DpSystem dp(c.reference, "WIRE", kSimpleWireCoupling, c.controller);
    std::string print;
    EXPECT_EQ(dp.run(print), c.message.empty() ? 0 : -1) << print;
    EXPECT_EQ(dp.kdyn[kDpReferenceBody - 1], c.word12);
    if (!c.message.empty()) {
      EXPECT_NE(print.find(c.message), std::string::npos) << print;
    }
  }
}

// A hawser on a simple wire whose end 2 is at the body and end 1 at a higher-numbered body:
// coupling number, sign -1 and the attachment point from values 6 and 7 of the wire's data; at
// a coupling point, from the point's data.
TEST(DpChecks, MeasuredHawserOnASimpleWire) {
  for (bool at_point : {false, true}) {
    DpSystem dp("GLOBAL", "WIRE", kSimpleWireCoupling);
    // With a point number at end 2 the position comes from the point's data, 3.5 and 4.5, although
    // the coupling's own values are still filled with 6.25 and 7.25.
    if (at_point) dp.s.coupling(1)[kCouplingPoint2] = 1;
    std::string print;
    ASSERT_EQ(dp.run(print), 0) << print;
    EXPECT_EQ(dp.kdyn[25], 1);
    EXPECT_EQ(dp.kdyn[26], -1);
    EXPECT_FLOAT_EQ(dp.rdyn[88], at_point ? 3.5f : 6.25f);
    EXPECT_FLOAT_EQ(dp.rdyn[89], at_point ? 4.5f : 7.25f);
  }
  // A fixed-elongation coupling keeps its end points one value later.
  DpSystem dp("GLOBAL", "WIRE", kFixedElongationCoupling);
  std::string print;
  ASSERT_EQ(dp.run(print), 0) << print;
  EXPECT_FLOAT_EQ(dp.rdyn[88], 7.25f);
  EXPECT_FLOAT_EQ(dp.rdyn[89], 8.25f);
}

TEST(DpChecks, HawserErrorsEndTheCheck) {
  struct Case {
    std::string hawser;
    int32_t type;
    std::string message;
  };
  const Case cases[] = {
      {"NOSUCH", kSimpleWireCoupling,
       "\n *** ERROR, BODY <BARGE   >\n\n The hawser <NOSUCH  >\n\n is not a valid Coupling "
       "Name\n"},
      {"WIRE", kBumperCoupling,
       "\n The hawser <WIRE    >\n\n should be a simple wire coupling\n\n or a fixed elongation "
       "coupling\n"},
      {"OTHER", kSimpleWireCoupling,
       "\n The hawser <OTHER   >\n\n is not connected to <BARGE   >\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hawser);
    DpSystem dp("GLOBAL", c.hawser, c.type);
    std::string print;
    EXPECT_EQ(dp.run(print), -1);
    EXPECT_NE(print.find(c.message), std::string::npos) << print;
    // The sign word stays 0, so a refused hawser is not left half linked.
    EXPECT_EQ(dp.kdyn[26], 0);
  }
}

// ---- Diffracted-wave applications ---------------------------------------------------------

// Body 1 applies the diffracted waves of body 2 ("SHIP"), which has two entries for point 12.
struct Application {
  // The entry size of 32 holds two entries of 16 words, and both belong to the SHIP. The pointers
  // declared below depend on s being built first.
  HandSystem s{{"SMALL", "SHIP"}, [](KeyData<int32_t> k) {
                 k[kApplicationSize] = 10;
                 k[kDiffEntrySize] = 32;
                 k[kNikdhf] = 8;
               }};
  int32_t* entry = s.ints(kApplicationArray);
  int32_t* diff = s.ints(kDiffEntryArray);

  Application(int32_t type, std::vector<int32_t> points, const std::string& name = "SHIP") {
    s.body(1)[kBodyType] = type;
    s.body(1)[kApplicationStart] = 1;
    s.body(1)[kDistElementCount] = 1;
    s.body(1)[kDistIntStart] = 1;
    s.ints(kKdhf)[3] = 1;  // the element's application entry
    entry[0] = static_cast<int32_t>(points.size());
    s.pack(entry + 1, name);
    // In the application entry the first word is the number of points, the name follows, entry[5]
    // receives the body number and the points start at entry[6].
    for (std::size_t i = 0; i < points.size(); ++i) entry[6 + i] = points[i];
    s.body(2)[kDiffEntryCount] = 2;
    s.body(2)[kDiffEntryStart] = 1;
    for (int32_t e = 0; e < 2; ++e) {
      // Words 12 to 15 of each entry mark its four tables as present and word 16 holds the point
      // number, 12 in both entries. A case removes a table by clearing one of these marks.
      for (int32_t t = 11; t < 15; ++t) diff[16 * e + t] = 1;
      diff[16 * e + 15] = 12;
    }
  }
  int32_t run(bool small, std::string& print) {
    int32_t status = 0;
    (small ? CKDWAA : CKEWAA)(1, s.iwa(), s.ipdms(), testing::kPrintUnit, status);
    print = s.print();
    return status;
  }
};

TEST(ApplicationChecks, SmallBodiesAndDistributedElements) {
  struct Case {
    const char* what;
    bool small;
    std::vector<int32_t> points;
    std::string name;
    int32_t missing_table;  // of the second entry, 0 for none
    int32_t status;
    std::string message;
  };
  // The status counts the failures. In the slender case with table 4 missing, each of the two
  // references to point 12 meets the gap in the second entry, which gives -2. The small body with
  // one reference gives -1. Two references are an error for a small body but allowed for a slender
  // element.
  const Case cases[] = {
      {"point 12 with all tables", true, {12}, "SHIP", 0, 0, ""},
      {"second entry without Z_vel",
       true,
       {12},
       "SHIP",
       3,
       -1,
       "\n ERROR: TRF. for Z_vel, diff.wave point  12 not found\n"},
      {"two points of a small body",
       true,
       {12, 12},
       "SHIP",
       0,
       -1,
       "\n ERROR: Diff. wave appl. Max. numb. of ref. points is 1\n"},
      {"two points of a slender element", false, {12, 12}, "SHIP", 0, 0, ""},
      {"slender element: each missing table",
       false,
       {12, 12},
       "SHIP",
       4,
       -2,
       "\n ERROR: TRF. for Elev., diff.wave point  12 not found\n"},
      {"point without entry",
       true,
       {7},
       "SHIP",
       0,
       -1,
       "\n ERROR: Referenced diff. wave point   7 not found\n"},
      {"own name",
       true,
       {12},
       "SMALL",
       0,
       -1,
       "\n ERROR: Specified body: SMALL    does not exist\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Application a(c.small ? 3 : 1, c.points, c.name);
    // Table numbers run from 1, so table 3 of the second entry is at 16 + 10 + 3 = 29, which is
    // its word 14.
    if (c.missing_table > 0) a.diff[16 + 10 + c.missing_table] = 0;
    std::string print;
    EXPECT_EQ(a.run(c.small, print), c.status) << print;
    if (!c.message.empty()) {
      EXPECT_NE(print.find(c.message), std::string::npos) << print;
    }
    // The number of the SHIP is stored even when a later test fails. The body's own name counts as
    // not existing and leaves 0.
    EXPECT_EQ(a.entry[5], c.name == "SHIP" ? 2 : 0);
  }
  // A referenced body without diffracted-wave entries.
  Application a(3, {12});
  // Clearing the count is enough to make the SHIP a body without entries, although the entries
  // themselves are still in the array.
  a.s.body(2)[kDiffEntryCount] = 0;
  std::string print;
  EXPECT_EQ(a.run(true, print), -1);
  EXPECT_NE(print.find("\n ERROR: No diffr. wave trf. found for body: SHIP    \n"),
            std::string::npos);
}

// ---- Lifting surfaces and their thrusters -------------------------------------------------

struct SurfaceCase {
  const char* what;
  int32_t thruster, kind;
  float xl, yl, zl;  // the surface's position; the thruster is at (0, 0, 0), force along +x
  float ratio;       // stored slipstream ratio, 0 when none is stored
  int32_t status;
  std::vector<std::string> lines;
};

TEST(LiftingSurfaceChecks, ThrusterLinkAndSlipstreamRatio) {
  // With the reference length of 2.0 set below, a distance of 1 is half a length and 4 is two
  // lengths. The ratio is 2.0 for the surface 4 behind, 4 in front and 3 above alike, so height
  // and direction bring warnings but do not change it. In front, the line from the surface at x =
  // 4 to the thruster at 0 points along -x, hence 180 degrees against a force at 0.
  const SurfaceCase cases[] = {
      {"half a length behind", 1, 6, -1.0f, 0.0f, 0.0f, 0.7383f, 0, {}},
      {"two lengths behind", 1, 7, -4.0f, 0.0f, 0.0f, 2.0f, 0, {}},
      {"3 above",
       1,
       6,
       -4.0f,
       0.0f,
       3.0f,
       2.0f,
       0,
       {"     *** WARNING ***", "     Vertical position for thruster  1     =   0.0",
        "     Vertical position for lifting surface =   3.0"}},
      {"in front",
       1,
       6,
       4.0f,
       0.0f,
       0.0f,
       2.0f,
       0,
       {"     Difference in direction", "        Force dir. thruster  1 =    0.0 deg.",
        "     Direction LSU -> thruster =  180.0 deg."}},
      {"no thruster", 0, 6, 4.0f, 0.0f, 9.0f, 0.0f, 0, {}},
      {"thruster 2 of 1",
       2,
       6,
       0.0f,
       0.0f,
       0.0f,
       0.0f,
       -1,
       {"     *** ERROR ***", "     Lifting surface " + padded("FOIL", 32),
        "      for body BARGE    refers to thruster  2", "     Body has  1 thrusters"}},
      {"thruster of kind 3",
       1,
       3,
       0.0f,
       0.0f,
       0.0f,
       0.0f,
       -1,
       {"     Thruster type = 3. Must be 6 or 7"}},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Serves only for the names and the print file. The arrays of the surface and the thruster are
    // passed directly, so no key words need to be set.
    HandSystem s({"BARGE"}, [](KeyData<int32_t>) {});
    // The surface's record of ten integers: the second word is the index of its name and the
    // seventh the number of its thruster, with 0 for none.
    int32_t klsu[10] = {1, s.add(23, "FOIL"), 0, 0, 0, 0, c.thruster, 0, 0, 0};
    float rlsu[8] = {0, 0, 0, c.xl, c.yl, c.zl, 0, 0};
    int32_t kthr[4] = {c.kind, 0, 1, 0};
    float rthr[16] = {};
    rthr[12] = 2.0f;  // the reference length, word e + 13 (e = 0)
    const int32_t sec_c[1] = {1}, sec_d[1] = {0};
    int32_t status = 0;
    CHECK_LSU_THRUSTER(1, 10, 1, klsu, rlsu, 1, sec_c, sec_d, kthr, rthr, 6, testing::kPrintUnit,
                       status);
    const std::string print = s.print();
    EXPECT_EQ(status, c.status) << print;
    EXPECT_FLOAT_EQ(rthr[11], c.ratio);
    // The fourth word of the thruster marks that a ratio is stored, so it has to agree with the
    // ratio in each case, the refused ones included.
    EXPECT_EQ(kthr[3], c.ratio > 0.0f ? 1 : 0);
    for (const std::string& l : c.lines)
      EXPECT_NE(print.find(l + "\n"), std::string::npos) << l << "\n" << print;
    if (c.lines.empty()) {
      // Cases without expected lines must print neither a warning nor an error. The one without a
      // thruster would bring warnings for its height and direction if its position were looked at.
      EXPECT_EQ(print.find("***"), std::string::npos) << print;
    }
  }
}

// ---- Hydrodynamic couplings -----------------------------------------------------------------

std::string added_mass() {
  std::string m = "COUP ADDE MASS\n";
  for (int i = 1; i <= 6; ++i) m += "1 0 0 0 0 0\n";
  return m;
}
std::string hydro(const std::string& id, const std::string& a, const std::string& b) {
  return "HYDR COUP DATA\n" + id + "\nDescription one\nDescription two\n" + a + "\n" + b + "\n" +
         added_mass();
}

TEST(HydroCouplingChecks, GroupsOfBodies) {
  const std::string bodies = body("B1") + body("B2") + body("B3") + body("B4");
  struct Case {
    const char* what;
    std::string couplings;
    int32_t groups;
  };
  // A body without any coupling forms a group of its own. One pair among four bodies gives {1,2},
  // {3} and {4}, so 3 groups; three coupled bodies and one alone give 2, as do the pairs {1,3} and
  // {2,4}.
  const Case cases[] = {
      {"one pair of four bodies", hydro("H12", "B1", "B2"), 3},
      {"three bodies coupled pairwise, one alone",
       hydro("H12", "B1", "B2") + hydro("H23", "B2", "B3") + hydro("H13", "B1", "B3"), 2},
      {"two pairs", hydro("H13", "B1", "B3") + hydro("H24", "B2", "B4"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun run(system_group() + bodies + c.couplings + "END\n");
    EXPECT_EQ(run.ierr(), 0) << run.print();
    EXPECT_EQ(run.key()[kBodyGroupCount], c.groups);
  }
}

TEST(HydroCouplingChecks, EveryPairOfAGroupNeedsItsCoupling) {
  // Bodies 1 and 3 share a group only through body 2. The coupling between them is therefore
  // required although no card mentions the pair.
  const ReadRun run(system_group() + body("B1") + body("B2") + body("B3") +
                    hydro("H12", "B1", "B2") + hydro("H23", "B2", "B3") + "END\n");
  EXPECT_EQ(run.ierr(), -1);
  EXPECT_TRUE(
      run.printed("\n *** ERROR *** \n"
                  "     Body  2 has hydrodyn. coupling to bodies:\n"
                  "               1   3\n"
                  "     Body  1 has hydrodyn. coupling to bodies:\n"
                  "               2\n"
                  "     Coupling between body  1: B1      \n"
                  "                  and body  3: B3       is missing.\n"
                  "     Hydrodyn. coupling is required between ALL bodies in a group!\n"))
      << run.print();
}

// Couplings laid out by hand: body b's retardation length n(b) (-1: no retardation functions)
// and time step tau(b); each coupling's bodies, its largest element length and time step.
struct HydroPair {
  int32_t a, b, nret;
  float tau;
};
struct HydroSystem {
  static constexpr int32_t kRetfBodyWords = 10;  // each body's block of retardation reals
  HandSystem s;
  // The members argument stays 0 unless a test needs room in the table of articulated members.
  HydroSystem(const std::vector<int32_t>& nret, const std::vector<float>& tau,
              const std::vector<HydroPair>& pairs, int32_t members = 0)
      : s(names(nret.size()), [&](KeyData<int32_t> k) {
          k[kNhcpl] = static_cast<int32_t>(pairs.size());
          k[kNirhcp] = 40 * static_cast<int32_t>(pairs.size());
          k[kNiretf] = kRetfBodyWords * static_cast<int32_t>(nret.size());
          k[kMemberCount] = members;
        }) {
    const int32_t nb = static_cast<int32_t>(nret.size());
    for (int32_t ib = 1; ib <= nb; ++ib) {
      s.body(ib)[kBodyType] = 1;
      // A length of -1 means that the body has no retardation functions. Its element count is then
      // -1 as well, while its largest length is stored as 0.
      s.body(ib)[kRetardationElements] = nret[ib - 1] < 0 ? -1 : 1;
      s.body(ib)[kMaxRetardationValues] = std::max(nret[ib - 1], 0);
      s.body(ib)[kRetardationStart] = kRetfBodyWords * (ib - 1) + 1;
      // The time step is the first real of the body's block. For body 2 the stored start is 11,
      // 1-based, and the value goes to index 10.
      s.reals(kRetf)[kRetfBodyWords * (ib - 1)] = tau[ib - 1];
    }
    for (std::size_t j = 0; j < pairs.size(); ++j) {
      const HydroPair& p = pairs[j];
      const HydroCouplingRecord<int32_t> r(s.ints(kHydroCouplingArray),
                                           static_cast<int32_t>(j + 1));
      r[kHcBodyA] = p.a;
      r[kHcBodyB] = p.b;
      r[kHcRealOffset] = 40 * static_cast<int32_t>(j) + 1;
      // The 36 elements take two words each from word 17 on, the first being the length and -1
      // meaning none. Only the element with e = 7, at word 31, gets a length, so the check has to
      // search all of them to find the largest.
      for (int32_t e = 0; e < 36; ++e) r.word(17 + 2 * e) = -1;
      r.word(17 + 2 * 7) = p.nret;
      // The time step follows the 36 reals of the elements, so it is real 37 of the coupling's 40.
      s.reals(kHydroCouplingReals)[40 * j + 36] = p.tau;
      // The table is filled for both orders of the pair, so a look-up from either body finds the
      // coupling. With three bodies, pair 1-2 goes to indices 3 and 1.
      s.ints(kBodyPairArray)[(p.b - 1) * nb + (p.a - 1)] = static_cast<int32_t>(j + 1);
      s.ints(kBodyPairArray)[(p.a - 1) * nb + (p.b - 1)] = static_cast<int32_t>(j + 1);
      // Names are added in the order of the pairs, so the index of a name matches the number of
      // its coupling.
      s.add(15, "HC" + std::to_string(p.a) + std::to_string(p.b));
    }
  }
  static std::vector<std::string> names(std::size_t n) {
    std::vector<std::string> v;
    for (std::size_t i = 1; i <= n; ++i) v.push_back("B" + std::to_string(i));
    return v;
  }
  int32_t run(std::string& print, int32_t& groups) {
    int32_t status = 0;
    // The argument goes in as the number of bodies and comes back as the number of groups.
    groups = s.key().bodies();
    CKHCPL(s.iwa(), s.ipdms(), groups, testing::kPrintUnit, status);
    print = s.print();
    return status;
  }
  int32_t nret(int32_t ib) { return s.body(ib)[kMaxRetardationValues]; }
};

TEST(HydroCouplingChecks, LargestRetardationLengthSpreadsThroughTheGroup) {
  {
    // The larger of the bodies' lengths wins, 100 against 50, and the coupling's 80 does not lower
    // it. Word 13 of the coupling keeps its own largest length, 80.
    HydroSystem h({100, 50}, {0.5f, 0.5f}, {{1, 2, 80, 0.5f}});
    std::string print;
    int32_t groups = 0;
    ASSERT_EQ(h.run(print, groups), 0) << print;
    EXPECT_EQ(h.nret(1), 100);
    EXPECT_EQ(h.nret(2), 100);
    EXPECT_EQ(HydroCouplingRecord<int32_t>(h.s.ints(kHydroCouplingArray), 1).word(13), 80);
    EXPECT_EQ(groups, 1);
  }
  // A chain 1-2-3 with the largest length at body 3, the couplings in either order: every body
  // ends with it (the missing coupling 1-3 is reported after the sweep).
  for (bool reversed : {false, true}) {
    // With 1-2 first, a single pass would raise bodies 1 and 2 to 30 and then bodies 2 and 3 to
    // 70, leaving body 1 at 30. With 2-3 first one pass is enough. Testing both orders shows that
    // the lengths are spread until nothing changes.
    std::vector<HydroPair> pairs = {{1, 2, 10, 0.5f}, {2, 3, 10, 0.5f}};
    if (reversed) std::swap(pairs[0], pairs[1]);
    HydroSystem h({20, 30, 70}, {0.5f, 0.5f, 0.5f}, pairs);
    std::string print;
    int32_t groups = 0;
    EXPECT_EQ(h.run(print, groups), -1);
    EXPECT_NE(print.find("is missing."), std::string::npos) << print;
    for (int32_t ib = 1; ib <= 3; ++ib) EXPECT_EQ(h.nret(ib), 70) << ib;
  }
}

TEST(HydroCouplingChecks, RetardationAndTimeStepErrors) {
  struct Case {
    const char* what;
    std::vector<int32_t> nret;
    std::vector<float> tau;
    float coupling_tau;
    int32_t status;
    std::vector<std::string> lines;
    std::size_t retardation_errors;
  };
  // The error about missing retardation functions comes once for each body concerned: one for B2
  // alone and two when neither body has them. It arises because the coupling itself has a length
  // of 30.
  const Case cases[] = {
      {"equal time steps", {40, 40}, {0.5f, 0.5f}, 0.5f, 0, {}, 0},
      {"time step 0.25 against 0.5",
       {40, 40},
       {0.5f, 0.5f},
       0.25f,
       -1,
       {"     Time step spes. in hydrodyn. coupling  HC12     is 0.250",
        "     Time step spes. in ret. func. for body B1       is 0.500",
        "     Time steps MUST be IDENTICAL"},
       0},
      {"second body without retardation",
       {40, -1},
       {0.5f, 0.5f},
       0.5f,
       -1,
       {"     Retardation functions are NOT used for body B2      ",
        "     is included in hydrodynamic coupling HC12     where"},
       1},
      {"neither body with retardation", {-1, -1}, {0.5f, 0.5f}, 0.5f, -1, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HydroSystem h(c.nret, c.tau, {{1, 2, 30, c.coupling_tau}});
    std::string print;
    int32_t groups = 0;
    EXPECT_EQ(h.run(print, groups), c.status) << print;
    for (const std::string& l : c.lines)
      EXPECT_NE(print.find(l + "\n"), std::string::npos) << l << "\n" << print;
    std::size_t n = 0;
    // Each search starts one character after the last find, so repeated messages are counted one
    // by one.
    for (std::size_t p = print.find("Retardation functions are NOT used"); p != std::string::npos;
         p = print.find("Retardation functions are NOT used", p + 1))
      ++n;
    EXPECT_EQ(n, c.retardation_errors) << print;
  }
}

// Members of articulated structures are refused before any other test; bodies of other types
// than 1 and 4 next.
TEST(HydroCouplingChecks, ArticulatedMembersAndBodyTypes) {
  {
    // The lengths of -1 in the pairs as well as in the bodies leave retardation functions out of
    // the case, so no error about them can hide the one looked for.
    HydroSystem h({-1, -1, -1}, {0, 0, 0}, {{1, 2, -1, 0}, {2, 3, -1, 0}}, 1);
    // Type 2 would be refused by itself. Since body 3 is also a member, the absence of the message
    // on the type, tested below, proves which test comes first.
    h.s.body(3)[kBodyType] = 2;
    // The member table holds the index of the name in namespace 25 and not the body number, so the
    // check has to match the member to the body by its text.
    MemberTable<int32_t>(h.s.ints(kMemberArray), 1)(1, kMemberName) = h.s.add(25, "B3");
    std::string print;
    int32_t groups = 0;
    EXPECT_EQ(h.run(print, groups), -1);
    EXPECT_NE(print.find("\n *** ERROR *** \n"
                         "     Body  3 \"B3\" has hydrodynamic coupling to body  2\n"
                         "     Body \"B3\" is an articulated structure!\n"
                         "     NOT ALLOWED with hydrodyn. coupling to this body.\n\n"),
              std::string::npos)
        << print;
    EXPECT_EQ(print.find("Body type has to be"), std::string::npos);
  }
  HydroSystem h({-1, -1}, {0, 0}, {{1, 2, -1, 0}});
  // Here there are no members, so the check goes on to the type and refuses body 2 for type 3.
  h.s.body(2)[kBodyType] = 3;
  std::string print;
  int32_t groups = 0;
  EXPECT_EQ(h.run(print, groups), -1);
  EXPECT_NE(print.find("     Body B2       in hydrodynamic coupling HC12    \n"
                       "     is type 3. Body type has to be 1 or 4\n"),
            std::string::npos)
      << print;
}

}  // namespace
}  // namespace vork
