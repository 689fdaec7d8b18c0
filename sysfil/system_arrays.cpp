// The system arrays: their definition from the key data and the body-record pointer reset.
#include "sysfil/system_arrays.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "frame/allocation.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "sysfil/array_definition.h"

namespace vork {

namespace sysfil {

// Defines the numbered arrays of a system in the work space and gives the ones that need it their
// first contents. A constexpr table pairs each array number with its element words and a function
// that computes its size from the key data; DMSSYS walks that table through this routine, which
// records each start in IPDMS, and stops at the first failure. Only after the whole table has been
// defined does it use those starts to blank, clear or preset a few arrays and to build the
// general-line pointer table. INIT_BODY_POINTERS works on the same body records, but has to run
// after DMSSYS, which clears them to zero.
void define_system_array(int32_t* mcm, int32_t* ipdms, int32_t n, int64_t size, int64_t at_least,
                         ElementWords words, FCStr caller, int32_t label, int32_t lpu,
                         int32_t& ierr) {
  // The size is raised first and capped second, both in 64 bits, so the cast below cannot wrap.
  // With 50000 bodies the pair array asks for 2,500,000,000 elements; as a 32-bit number that
  // would be -1,794,967,296, whereas here 2,147,483,647 is requested. A negative size becomes
  // `at_least`.
  const int64_t nel = std::min<int64_t>(std::max(size, at_least),
                                        std::numeric_limits<int32_t>::max());
  int32_t start = 0;
  int32_t status = 0;
  DEFAL1(mcm, n, static_cast<int32_t>(nel), words, start, label, status);
  if (status != 0) {
    // IERR is written only on failure, so the caller must clear it beforehand. The slot of the
    // array then keeps whatever it held.
    ierr = -1;
    TRACE_ERROR_RETURN(caller, label, lpu, ierr);
    return;
  }
  ArraySlots<int32_t>(ipdms).slot(n) = start;
}

}  // namespace sysfil

namespace {

using Key = KeyData<const int32_t>;
using sysfil::ElementWords;

// One row of the dimensioning table: the array, its element words and its size from the key
// data; `exact` arrays are not raised to one element.
struct ArrayRow {
  // Serves both as the IPDMS slot and as the label of the error trace.
  SystemArray n;
  ElementWords words;
  // The captureless lambdas of the table convert to this plain pointer, which lets the table be
  // constexpr. The result is 64-bit so that a large product reaches the cap in define_system_array
  // intact.
  int64_t (*size)(const Key&);
  // Set only for the array of kDpOnArray, which therefore has no elements at all when there are no
  // bodies.
  bool exact = false;
};

constexpr ElementWords I = sysfil::kOneWord;  // integers
constexpr ElementWords R = sysfil::kOneWord;  // reals
// Used by the coupling reals kRcpl alone; the other rows take one word per element.
constexpr ElementWords D = sysfil::kTwoWords;  // double precision

// Widening here, and in w below, makes the products in the table 64-bit: 6 * n(k) and n(k) * n(k)
// are never formed in 32 bits.
int64_t n(const Key& k) { return k.bodies(); }
int64_t w(const Key& k, KeyWord word) { return k[word]; }

// In the order in which the arrays are defined.
constexpr ArrayRow kSystemArrays[] = {
    {kTextArray, I, [](const Key& k) { return w(k, kNtxarr); }},
    {kBodyPairArray, I, [](const Key& k) { return n(k) * n(k); }},
    {kIkbdy, I, [](const Key& k) { return w(k, kNikbdy) * n(k); }},
    {kIrbdy, I, [](const Key& k) { return n(k) * w(k, kNirbdy); }},
    {kConstantArray, R, [](const Key&) { return int64_t{20}; }},
    {kPosini, R, [](const Key& k) { return 6 * n(k); }},
    {kCog, R, [](const Key& k) { return 3 * n(k); }},
    {kRmas, R, [](const Key& k) { return 7 * n(k); }},
    {kKretf, I, [](const Key& k) { return w(k, kNikret); }},
    {kAmas, R, [](const Key& k) { return w(k, kNiamas); }},
    {kRetf, R, [](const Key& k) { return w(k, kNiretf); }},
    {kStif, R, [](const Key& k) { return w(k, kNistif); }},
    {kDmpl, R, [](const Key& k) { return w(k, kNidmpl); }},
    {kDmpq, R, [](const Key& k) { return w(k, kNidmpq); }},
    {kF1tr, R, [](const Key& k) { return w(k, kNif1tr); }},
    {kR1tr, R, [](const Key& k) { return w(k, kNir1tr); }},
    {kWico, R, [](const Key& k) { return w(k, kNiwico); }},
    {kC1co, R, [](const Key& k) { return w(k, kNic1co); }},
    {kC2co, R, [](const Key& k) { return w(k, kNic2co); }},
    {kLibraryStartArray, R, [](const Key& k) { return w(k, kUserLibraryCount) + 1; }},
    {kWadr, R, [](const Key& k) { return w(k, kNiwadr); }},
    {kRoll, R, [](const Key& k) { return w(k, kNiroll); }},
    {kRsml, R, [](const Key& k) { return w(k, kNirsml); }},
    {kRelm, R, [](const Key& k) { return w(k, kNirelm); }},
    {kKelm, I, [](const Key& k) { return w(k, kNikelm); }},
    {kKdyn, I, [](const Key& k) { return w(k, kNikdyn); }},
    {kKspf, I, [](const Key& k) { return w(k, kNikspf); }},
    {kKxfo, I, [](const Key& k) { return w(k, kNikxfo); }},
    {kKcpl, I, [](const Key& k) { return w(k, kNikcpl) * w(k, kNcpl); }},
    {kRdyn, R, [](const Key& k) { return w(k, kNirdyn); }},
    {kRspf, R, [](const Key& k) { return w(k, kNirspf); }},
    {kRxfo, R, [](const Key& k) { return w(k, kNirxfo); }},
    {kRjnt, R, [](const Key& k) { return w(k, kNirjnt) * w(k, kNjnt); }},
    {kRcpl, D, [](const Key& k) { return w(k, kNircpl); }},
    {kKthr, R, [](const Key& k) { return w(k, kNikthr); }},
    {kRthr, R, [](const Key& k) { return w(k, kNirthr); }},
    {kRdhf, R, [](const Key& k) { return w(k, kNirdhf); }},
    {kWadd, R, [](const Key& k) { return w(k, kNiwadd); }},
    {kRqtf, R, [](const Key& k) { return w(k, kNrqtf); }},
    {kWadd2, R, [](const Key& k) { return w(k, kDriftDamping2Size); }},
    {kQtfColumns, R, [](const Key& k) { return w(k, kQtfIndexSize); }},
    {kHydroCouplingReals, R, [](const Key& k) { return w(k, kNirhcp); }},
    {kHydroCouplingArray, I, [](const Key& k) { return w(k, kNikhcp) * w(k, kNhcpl); }},
    {kKdhf, I, [](const Key& k) { return w(k, kNikdhf); }},
    {kKjnt, I, [](const Key& k) { return w(k, kNikjnt) * w(k, kNjnt); }},
    {kIirwav, I, [](const Key& k) { return 14 * w(k, kNirw); }},
    {kIrewav, I, [](const Key& k) { return 7 * w(k, kNrew); }},
    {kIcurpa, I, [](const Key& k) { return w(k, kNikcur) * w(k, kNcusta); }},
    {kIwinpa, I, [](const Key& k) { return 16 * w(k, kNwista); }},
    {kWavsp1, R, [](const Key& k) { return w(k, kNnwsp1); }},
    {kWadrp1, R, [](const Key& k) { return 2 * w(k, kNirw); }},
    {kWavsp2, R, [](const Key& k) { return w(k, kNnwsp2); }},
    {kWadrp2, R, [](const Key& k) { return 2 * w(k, kNirw); }},
    {kRrewav, R, [](const Key& k) { return w(k, kNnrewa); }},
    {kRcurpa, R, [](const Key& k) { return w(k, kNncupa); }},
    {kRwinpa, R, [](const Key& k) { return w(k, kWindRecordReals) * w(k, kNwista); }},
    {kBranchRealArray, R, [](const Key& k) { return 3 * w(k, kBranchCapacity); }},
    {kDepthRealArray, R, [](const Key& k) { return w(k, kDepthRealSize); }},
    {kElementFrameArray, R, [](const Key& k) { return w(k, kElementFrameSize); }},
    {kMotmod, I, [](const Key& k) { return n(k); }},
    {kMoelim, I, [](const Key& k) { return 7 * n(k); }},
    {kApplicationArray, I, [](const Key& k) { return w(k, kApplicationSize); }},
    {kBranchPointArray, I,
     [](const Key& k) { return (w(k, kNcpl) + 6) * w(k, kBranchCapacity); }},
    {kDepthIndexArray, I, [](const Key& k) { return w(k, kDepthIndexSize); }},
    {kRealWorkArray, R, [](const Key& k) { return w(k, kRealWorkSize); }},
    {kIntWorkArray, I, [](const Key& k) { return w(k, kNiwork); }},
    {kDiffEntryArray, I, [](const Key& k) { return w(k, kDiffEntrySize); }},
    {kDiffRealArray, R, [](const Key& k) { return w(k, kDiffRealSize); }},
    {kTimeMassRecordArray, I, [](const Key& k) { return 10 * w(k, kTimeMassCount); }},
    {kTimeMassRealArray, R, [](const Key& k) { return w(k, kTimeMassWords); }},
    {kGeneralLinePointerArray, I, [](const Key& k) { return 2 * w(k, kNglptr); }},
    {kGeneralLineIntArray, I, [](const Key& k) { return w(k, kGeneralLineIntSize); }},
    {kGeneralLineRealArray, R, [](const Key& k) { return w(k, kGeneralLineRealSize); }},
    {kGeneralLineBodyArray, R, [](const Key& k) { return 6 * n(k); }},
    {kGeneralLineUnitArray, I,
     [](const Key& k) { return 3 * w(k, kNglint) * w(k, kGeneralLineCount); }},
    {kDistGroupArray, I, [](const Key& k) { return 2 * w(k, kDistGroupsRead) * n(k); }},
    {kDpOnArray, I, [](const Key& k) { return n(k); }, true},
    {kDiffExportInts, I, [](const Key& k) { return 7 * n(k); }},
    {kDiffExportReals, R, [](const Key& k) { return 5 * n(k); }},
    {kCouplingPointArray, I,
     [](const Key& k) { return w(k, kNikcpt) * w(k, kCouplingPointCount); }},
    {kCouplingPointReals, R, [](const Key& k) { return w(k, kCouplingPointWords); }},
    {kThrusterTypeArray, I, [](const Key& k) { return w(k, kThrusterTypeCount); }},
    {kPositioningBodyArray, I, [](const Key& k) { return 9 * n(k); }},
    {kWaypointArray, R, [](const Key& k) { return 10 * w(k, kWaypointCount); }},
    {kLiftingSurfaceArray, I,
     [](const Key& k) { return w(k, kLiftingSurfaceWords) * w(k, kLiftingSurfaceCount); }},
    {kLiftingSurfaceReals, R, [](const Key& k) { return w(k, kLiftingSurfaceRealSize); }},
    {kMemberArray, I, [](const Key& k) { return 7 * w(k, kMemberCount); }},
    {kMemberReals, R, [](const Key& k) { return w(k, kMemberRealWords); }},
    {kTurbineInts, I, [](const Key& k) { return w(k, kTurbineIntWords); }},
    {kTurbineReals, R, [](const Key& k) { return w(k, kTurbineRealWords); }},
};

// The general-line pointer table (array 73): entries 1 to 15 are starts in the integer array
// 74, entries 16 to 23 (from word NGLPTR + 1 = 16) starts in the real array 75. Each entry is
// the one before plus a size: a multiple of a key word, or of the number of general lines.
struct PointerStep {
  int32_t multiple;
  KeyWord word;  // kGeneralLineCount for NGL
};
// Step e is the length of the block that entry e + 2 starts, and so gives the start in entry e +
// 3. The length of the last block, entry 15, does not appear here. The loop in
// fill_general_line_pointers repeats the bound 13, so a new step has to change both.
constexpr PointerStep kIntegerSteps[13] = {  // entries 3 to 15
    {25, kGeneralLineCount},    {1, kGeneralLineModel},    {2, kGeneralLineModel},
    {2, kGeneralLineModel},     {2, kGeneralLineModel},    {2, kGeneralLineComponents},
    {1, kGeneralLineCount},     {2, kGeneralLineNodes}, {1, kGeneralLineNodes},
    {2, kGeneralLineTypes},  {2, kGeneralLineParts}, {1, kGeneralLineParts},
    {2, kGeneralLineComponents}};
// The first values array of the nodal components (entry 21) holds two values of each row, the
// second (entry 22) one.
constexpr PointerStep kRealSteps[7] = {  // entries 17 to 23
    {12, kGeneralLineCount},    {3, kGeneralLineNodes}, {6, kGeneralLineSections},
    {1, kGeneralLineSections},  {1, kGeneralLineParts}, {2, kGeneralLineComponentRows},
    {1, kGeneralLineComponentRows}};

void fill_general_line_pointers(int32_t* table, const Key& k) {
  // Entry 2 is 5 whatever the number of lines: four header words precede the line data.
  table[0] = 1;
  table[1] = 5;
  // A running sum: with two general lines entry 3 becomes 5 + 25 x 2 = 55, and entry 4 is 55 plus
  // one times the kGeneralLineModel word. Each entry needs the one before, so the order of the
  // steps is fixed.
  for (int e = 0; e < 13; ++e)
    table[e + 2] = table[e + 1] + kIntegerSteps[e].multiple * k[kIntegerSteps[e].word];
  // Relies on NGLPTR being 15: the integer loop ends at table[14], and the real starts follow
  // directly at table[15], which is entry 16.
  int32_t* real = table + k[kNglptr];
  // The count restarts at 1 because these entries index a separate array. With two general lines
  // entry 17 is 1 + 12 x 2 = 25.
  real[0] = 1;
  for (int e = 0; e < 7; ++e) real[e + 1] = real[e] + kRealSteps[e].multiple * k[kRealSteps[e].word];
}

}  // namespace

void DMSSYS(int32_t* iwa, const int32_t* ikey, int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const Key key(ikey);
  for (const ArrayRow& row : kSystemArrays) {
    // Arrays the system does not use still get one element, and with it a start of their own in
    // IPDMS.
    sysfil::define_system_array(iwa, ipdms, row.n, row.size(key), row.exact ? 0 : 1, row.words,
                                "DMSSYS", row.n, lpu, ierr);
    // The fills below take their addresses from the slots, so none may run once a definition has
    // failed. Arrays defined before the failure keep their slots.
    if (ierr != 0) return;
  }
  const ArraySlots<int32_t> slots(ipdms);
  // Starts count from 1, hence the subtraction. They are in elements of the array's own type, so
  // adding one to `iwa` directly is right only for arrays of one-word elements.
  auto ints = [&](SystemArray a) { return iwa + (slots[a] - 1); };
  const int64_t nbdy = std::max(key.bodies(), 0);
  std::fill_n(ints(kTextArray), std::max(key[kNtxarr], 1), kBlankWord);
  // The lower limit of 1 mirrors the one in the definition: without bodies the array still has a
  // single word, and that word is cleared too. The product is widened before it is multiplied.
  std::fill_n(ints(kIkbdy), std::max<int64_t>(int64_t{key[kNikbdy]} * nbdy, 1), 0);
  std::fill_n(ints(kIrbdy), std::max<int64_t>(int64_t{key[kNirbdy]} * nbdy, 1), 0);
  ints(kLibraryStartArray)[0] = 1;
  // No lower limit of 1 here, unlike the fills above: without bodies this array has no elements,
  // and clearing one would write outside it.
  std::fill_n(ints(kDpOnArray), nbdy, 0);
  // The fill writes 23 entries into the 2 x NGLPTR words of the array, 30 for NGLPTR 15. Without
  // general lines the table is left unset.
  if (key[kGeneralLineCount] > 0) fill_general_line_pointers(ints(kGeneralLinePointerArray), key);
}

void INIT_BODY_POINTERS(int32_t* ikbdy, int32_t nikbdy, int32_t nbdy) {
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    // Bodies are numbered from 1, and `nikbdy` is the distance between records, so it must be the
    // value the array was dimensioned with.
    const BodyKeyRecord<int32_t> body(ikbdy, nikbdy, ib);
    // 1 is the first element of a table in one-based counting, where the zero left by DMSSYS would
    // point before it. The other words of the record stay as they are.
    for (BodyWord p : kBodyPointerWords) body[p] = 1;
  }
}

}  // namespace vork
