// The components that the general line systems are built from: line nodes (fixed, free or on a
// body), line types (chains of segments of a cross section and of nodal components), cross
// sections (diameter [L], elasticity [F/L**2], unit weight [F/L], drag coefficients, tension
// capacity [F]) and nodal components (tables of rows of three values whose meaning the
// general-line set-up gives). These sub-groups run inside the general-line group.
#include <algorithm>
#include <cmath>
#include <string>

#include "dialogue/card_reader.h"
#include "core/geometry.h"
#include "core/text_utils.h"
#include "frame/echo.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/reader_support.h"
#include "sysfil/table_reading.h"

namespace vork::sysfil {

namespace {

constexpr int32_t kIdColumns = 8;
using Id = FText<kIdColumns>;

bool clean() { return FREAD_STATUS() == 0; }

GeneralLineMemory& memory() { return rt().state<GeneralLineMemory>(); }

// The upper-case copy of a text item.
Id upper(const Id& id) {
  Id u = id;
  UPPER_CASE_TEXT(u.s());
  return u;
}

// Node types by the first four characters of the card's text.
enum NodeType : int32_t { kFixedNode = -1, kFreeNode = 0, kBodyNode = 1, kUnknownNode = 2 };

// Decodes the identifier at the start of a data card into `id` and checks that namespace `ns`
// does not hold it yet; false after the error return.
bool new_identifier(GeneralLineRead& g, Id& id, int32_t ns, const char* not_unique,
                    int32_t label) {
  id = Id();
  DECC1(id.s(), kIdColumns);
  if (!clean()) return g.error_return(label);
  if (NS_HAS_ID(id.cs(), ns)) {
    g.not_unique(not_unique, id.cs());
    return g.error_return(label + 1);
  }
  return true;
}

// The index of a new identifier in namespace `ns`, checked against the first scan's count
// (0 after the error return).
int32_t add_counted(GeneralLineRead& g, const Id& id, int32_t ns, int32_t count, int32_t label) {
  const int32_t i = g.add_name(id.cs(), ns, label);
  if (i == 0) return 0;
  if (!g.counted(i, count)) {
    g.error_return(label + 1);
    return 0;
  }
  return i;
}

// Passes over the data cards of a sub-group, up to the next identifier; an empty card costs one
// error. `each` is called for every data card and returns false for an error return.
template <class Each>
bool data_cards(GeneralLineRead& g, Each each) {
  for (;;) {
    g.next();
    if (g.card == GlCard::kEmpty) {
      --g.ierr;
      continue;
    }
    if (g.card == GlCard::kEndOfFile) return g.end_of_file(1900);
    if (g.card != GlCard::kData) return true;
    if (!each()) return false;
  }
}

// ---- LINE NODE DEFI --------------------------------------------------------------------------

bool node_card(GeneralLineRead& g) {
  Id id;
  if (!new_identifier(g, id, kLineNodeNames, "*** ERROR ***  LINE-NODE-ID NOT UNIQUE", 1000))
    return false;
  const int32_t n = add_counted(g, id, kLineNodeNames, g.counts.nodes, 1010);
  if (n == 0) return false;
  const bool copy = g.echo() || g.terminal();
  fio::Rec r;
  if (copy) {
    g.echo_id_line("");
    g.echo_id_line(r.X(5).A("LINE NODE: ").I(n, 6).str());
    g.echo_id_line(r.clear().X(5).A("  ID:      ").A(id.cs().view(), 8).str());
  }
  Id type, reference;
  DECC1(type.s(), kIdColumns);
  if (copy) g.echo_id_line(r.clear().X(5).A("  TYPE:    ").A(type.cs().view(), 8).str());
  DECC1(reference.s(), kIdColumns);
  if (copy) g.echo_id_line(r.clear().X(5).A("  COORD. REFERENCE: ").A(reference.cs().view(), 8).str());
  if (!clean()) return g.error_return(1020);

  const Id utype = upper(type), uref = upper(reference);
  const FCStr t4 = utype.cs().sub(1, 4);
  const NodeType code = t4.equals("BODY")   ? kBodyNode
                        : t4.equals("FREE") ? kFreeNode
                        : t4.equals("FIXE") ? kFixedNode
                                            : kUnknownNode;
  if (t4.equals("TENS") || t4.equals("DIST")) {
    g.message({"*** ERROR ***  COORDINATE REFERENCE",
               "               NOT IMPLEMENTED: " + std::string(utype.trimmed())});
    return g.error_return(1030);
  }
  if (code == kUnknownNode) return g.error_return(1040);
  const bool local = uref.cs().starts_with("LOCAL");
  if (!local && !uref.cs().starts_with("GLOBAL")) {
    g.message({"*** ERROR ***  ILLEGAL COORDINATE REFERENCE:",
               std::string(44, ' ') + std::string(uref.trimmed())});
    return g.error_return(1050);
  }
  g.a.kglnod[2 * n - 2] = code;
  g.a.kglnod[2 * n - 1] = local ? 1 : 0;

  float* xyz = memory().node;
  FREAD_REAL3(xyz[0], xyz[1], xyz[2]);
  // A node in global axes ends with its coordinates; one in body axes with its body.
  if (!local) fread_values_end();
  if (!clean()) return g.error_return(1060);
  if (g.echo()) {
    static constexpr EchoItem kCoordinates[3] = {{"XNOD", "X-COORDINATE OF NODE", "(L)"},
                                                 {"YNOD", "Y-COORDINATE OF NODE", "(L)"},
                                                 {"ZNOD", "Z-COORDINATE OF NODE", "(L)"}};
    echo_reals(kCoordinates, xyz, 3, g.lpu);
  }
  std::copy_n(xyz, 3, g.a.rglnod + 3 * (n - 1));

  Id body("DUMMY");
  if (local) {
    body = Id();
    DECC1(body.s(), kIdColumns);
    fread_values_end();
    if (!clean()) return g.error_return(1070);
  }
  const int32_t ref = g.add_reference(body.cs(), 1080);
  if (ref == 0) return false;
  g.a.kglnbd[n - 1] = ref;
  if (g.echo())
    fio::write_record(g.lpu, r.clear().X(5).A("  BODY            : ").A(body.cs().view(), 8).str());
  return true;
}

// ---- LINE TYPE DEFI --------------------------------------------------------------------------

bool part_card(GeneralLineRead& g, int32_t t, int32_t& type_parts) {
  const int32_t p = ++g.stored.parts;
  if (!g.counted(p, g.counts.parts)) return g.error_return(1300);
  g.a.kglltp[2 * t - 1] = ++type_parts;
  Id kind, id;
  DECC1(kind.s(), kIdColumns);
  DECC1(id.s(), kIdColumns);
  if (!clean()) return g.error_return(1310);
  const Id ukind = upper(kind);
  const bool segment = ukind.cs().starts_with("SEGMENT");
  if (!segment && !ukind.cs().starts_with("NODAL")) return g.error_return(1320);
  const int32_t ref = g.add_reference(id.cs(), 1330);
  if (ref == 0) return false;
  g.a.kglpid[p - 1] = ref;
  g.a.kglprt[2 * p - 2] = segment ? 1 : 0;
  const bool copy = g.echo() || g.terminal();
  fio::Rec r;
  if (copy) {
    g.echo_id_line(r.X(15).A(" LINE PART TYPE:    ").A(kind.cs().view(), 8).str());
    g.echo_id_line(r.clear().X(15).A(" LINE PART ID:      ").A(id.cs().view(), 8).str());
  }
  if (!segment) {
    fread_values_end();
    return clean() || g.error_return(1310);
  }
  float length = 0.0f;
  int32_t elements = 0;
  FREAD_REAL1(length);
  FREAD_INT1(elements);
  fread_values_end();
  if (!clean()) return g.error_return(1340);
  if (length <= 0.0f) {
    g.message({"*** ERROR ***  ZERO OR NEGATIVE SEGMENT LENGTH"});
    return g.error_return(1350);
  }
  if (elements <= 0) {
    g.message({"*** ERROR ***  ZERO OR NEGATIVE NUMBER OF ELEMENTS"});
    return g.error_return(1360);
  }
  g.a.rglseg[p - 1] = length;
  g.a.kglprt[2 * p - 1] = elements;
  if (copy) {
    g.echo_id_line(r.clear().X(15).A(" SEGMENT LENGTH:  ").F(length, 10, 3).str());
    g.echo_id_line(r.clear().X(15).A(" NO. OF SEGMENTS: ").I(elements, 10).str());
  }
  return true;
}

// ---- CROS SECT DEFI --------------------------------------------------------------------------

constexpr EchoItem kSectionItems[8] = {
    {"DIA", "DIAMETER", "(L)"},
    {"EMOD", "E-MODULUS", "(F/L2)"},
    {"EMFACT", "FACTOR OF ELASTICITY", "( )"},
    {"UWIA", "UNIT WEIGHT IN AIR", "(F/L)"},
    {"WATFAC", "WEIGHT RATIO: IN WATER / IN AIR", " "},
    {" ", "TRANSVERSE DRAG COEFF.", "(F/L)"},
    {"CDT", "TANGENTIAL DRAG COEFF.", " "},
    {"TENCAP", "TENSION CAPACITY", "(F)"},
};

// The range of each item of a cross section: a line without diameter, weight, stiffness or
// transverse drag, or heavier in water than in air, has no static or dynamic solution (nodes
// without weight or stiffness, a drag of the wrong sign). Each item out of range is one error.
bool section_in_range(const float* v, int32_t lpu, int32_t& ierr) {
  constexpr const char* kAbove0 = "MUST BE ABOVE 0";
  const struct {
    const char* name;
    bool ok;
    const char* rule;
  } checks[] = {{"DIA", v[0] > 0.0f, kAbove0},
                {"EMOD", v[1] > 0.0f, kAbove0},
                {"EMFACT", v[2] > 0.0f, kAbove0},
                {"UWIA", v[3] > 0.0f, kAbove0},
                {"WATFAC", v[4] <= 1.0f,
                 "MUST NOT BE ABOVE 1: THE WEIGHT IN WATER IS AT MOST THE WEIGHT IN AIR"},
                {"CDN", v[5] > 0.0f, kAbove0},
                {"CDT", v[6] >= 0.0f, "MUST NOT BE NEGATIVE"},
                {"TENCAP", v[7] > 0.0f, kAbove0}};
  bool ok = true;
  for (int32_t i = 0; i < 8; ++i) {
    const float value = v[i];
    ok = sysfil::value_accepted(checks[i].ok && std::isfinite(value), "CROS SECT DEFI",
                                checks[i].name, value, checks[i].rule, lpu, ierr) && ok;
  }
  return ok;
}

// The refusal of a cross-section card: what is wrong, then the card's line and group.
void section_card_refused(const GeneralLineRead& g, Id& id, const std::string& what) {
  g.message({"*** ERROR ***  CROSS SECTION " + std::string(id.cs().trimmed()) + ": " + what,
             "    " + fread_location()});
}

bool section_card(GeneralLineRead& g) {
  Id id;
  if (!new_identifier(g, id, kCrossSectionNames, "*** ERROR ***  CROSS-ID NOT UNIQUE", 1500))
    return false;
  const int32_t x = add_counted(g, id, kCrossSectionNames, g.counts.cross_sections, 1510);
  if (x == 0) return false;
  float v[8] = {};  // DIA, EMOD, EMFACT, UWIA, WATFAC, CDN, CDT, TENCAP
  v[7] = 1.0f;
  {
    // DIA .. CDT are all needed: a card that ends before one of them is refused, naming it.
    const FreadValuesRequired required;
    for (int32_t i = 0; i < 7; ++i) {
      FREAD_REAL1(v[i]);
      if (!clean()) {
        static constexpr const char* kNeeded[7] = {"DIA", "EMOD", "EMFACT", "UWIA",
                                                   "WATFAC", "CDN", "CDT"};
        section_card_refused(g, id, std::string(kNeeded[i]) +
                                        " MISSING OR NOT A NUMBER (7 VALUES DIA .. CDT, THEN TENCAP)");
        return g.error_return(1520);
      }
    }
  }
  FREAD_REAL1(v[7]);
  if (!clean()) {
    section_card_refused(g, id, "TENCAP NOT A NUMBER");
    return g.error_return(1530);
  }
  fread_values_end();
  if (!clean()) {
    section_card_refused(g, id, "A VALUE AFTER TENCAP (8 VALUES AT MOST)");
    return g.error_return(1530);
  }
  fio::Rec r;
  fio::write_record(g.lpu, "");
  fio::write_record(g.lpu, r.X(5).A("CROSS SECTION ID:   ").A(id.cs().view(), 8).str());
  echo_reals(kSectionItems, v, 8, g.lpu);
  if (!section_in_range(v, g.lpu, g.ierr)) {
    ++g.ierr;  // the error return counts the card once more
    return g.error_return(1540);
  }
  const float dia = v[0], emod = v[1], emfact = v[2], uwia = v[3], watfac = v[4], cdn = v[5],
              cdt = v[6], tencap = v[7];
  float* c = g.a.rglcrs + kCrossSectionReals * (x - 1);
  c[0] = uwia;
  c[1] = (1.0f - watfac) * uwia;
  c[2] = 0.5f * g.rhow * cdn * dia;
  c[3] = 0.5f * g.rhow * cdt * dia;
  c[4] = std::max(emfact, 1.0f) * dia;
  c[5] = tencap;
  g.a.rglea[x - 1] = emod * emfact * kQuarterPi * dia * dia;
  return true;
}

}  // namespace

bool read_line_nodes(GeneralLineRead& g) {
  if (g.second()) {
    g.echo_id_line(" LINE NODE DEFINITION");
    g.echo_id_line(" --------------------");
  }
  return data_cards(g, [&] {
    if (!g.second()) {
      ++g.counts.nodes;
      return true;
    }
    return node_card(g);
  });
}

bool read_line_type(GeneralLineRead& g) {
  if (!g.second()) ++g.counts.types;
  g.next_filled();
  if (g.card == GlCard::kEndOfFile) return g.end_of_file(1200);
  if (g.card != GlCard::kData) {
    g.message({"*** ERROR ***  Expected line type id not found"});
    return g.error_return(1210);
  }
  int32_t t = 0, type_parts = 0;
  if (g.second()) {
    Id id;
    if (!new_identifier(g, id, kLineTypeNames, "*** ERROR ***  LINE-TYPE-ID NOT UNIQUE", 1220))
      return false;
    t = add_counted(g, id, kLineTypeNames, g.counts.types, 1230);
    if (t == 0) return false;
    if (g.echo() || g.terminal()) {
      fio::Rec r;
      g.echo_id_line("");
      g.echo_id_line(r.X(5).A(" LINE TYPE ID: ").A(id.cs().view(), 8).str());
    }
    g.a.kglltp[2 * t - 2] = g.stored.parts + 1;
    g.a.kglltp[2 * t - 1] = 0;
  }
  const bool ok = data_cards(g, [&] {
    if (!g.second()) {
      ++g.counts.parts;
      return true;
    }
    return part_card(g, t, type_parts);
  });
  if (!ok) return false;
  // A line type needs one part at least.
  if (g.second() && type_parts == 0) return g.error_return(1240);
  return true;
}

bool read_cross_section(GeneralLineRead& g) {
  if (!g.second()) ++g.counts.cross_sections;
  g.next_filled();
  if (g.card == GlCard::kEndOfFile) return g.end_of_file(1400);
  // Both scans refuse a cross section without its card, so that the counting scan does not
  // take the identifier after it for the section's card.
  if (g.card != GlCard::kData) {
    g.message({"*** ERROR ***  MISSING CROSS SECTION DATA"});
    return g.error_return(1410);
  }
  if (g.second()) {
    if (!section_card(g)) return false;
  } else {
    // The counting scan decodes the card without messages, so that a card continued with "&"
    // is passed over as the storing scan reads it.
    const QuietDecoding quiet(true);
    Id id;
    float v[8];
    DECC1(id.s(), kIdColumns);
    FREAD_REAL3(v[0], v[1], v[2]);
    FREAD_REAL5(v[3], v[4], v[5], v[6], v[7]);
  }
  g.next();
  return true;
}

bool read_nodal_component(GeneralLineRead& g) {
  if (!g.second()) ++g.counts.components;
  g.next_filled();
  if (g.card == GlCard::kEndOfFile) return g.end_of_file(1600);
  if (g.card != GlCard::kData) {
    if (g.second()) g.message({"*** ERROR ***  NODAL COMPONENT DATA"});
    return g.error_return(1610);
  }
  Id id;
  int32_t m = 0;
  if (g.second()) {
    if (!new_identifier(g, id, kNodalComponentNames, "*** ERROR ***  COMP_ID NOT UNIQUE", 1620))
      return false;
    m = add_counted(g, id, kNodalComponentNames, g.counts.components, 1630);
    if (m == 0) return false;
  } else {
    DECC1(id.s(), kIdColumns);
  }
  int32_t n = 0;
  FREAD_INT1(n);
  if (g.second() && !clean()) return g.error_return(1640);
  // A component has one row at least; the counting scan refuses it too, so that the rows it
  // counts are never fewer than the storing scan stores.
  if (n < 1) return g.error_return(1650);
  if (!g.second()) {
    g.counts.rows += n;
    for (int32_t i = 0; i < n && !FREAD_AT_EOF(); ++i) FREAD_NEXT_CARD();
    g.next();
    return true;
  }
  // Rows before this component: RGLCV1 holds two values of each, RGLCV2 one.
  const int32_t before = g.stored.rows;
  if (!g.counted(int64_t{before} + n, g.counts.rows)) return g.error_return(1660);
  g.stored.rows += n;
  const int32_t o1 = 2 * before, o2 = before;
  g.a.kglcmp[2 * m - 2] = n;
  g.a.kglcmp[2 * m - 1] = o1;
  g.a.kglcm2[2 * m - 2] = n;
  g.a.kglcm2[2 * m - 1] = o2;
  for (int32_t i = 1; i <= n; ++i) {
    FREAD_NEXT_CARD();
    float row[3] = {};
    FREAD_REAL3(row[0], row[1], row[2]);
    if (!clean()) {
      --g.ierr;
      FREAD_SKIP_CARDS(0);
      g.identify();
      return true;
    }
    g.a.rglcv1[o1 + i - 1] = row[0];
    g.a.rglcv1[o1 + n + i - 1] = row[1];
    g.a.rglcv2[o2 + i - 1] = row[2];
  }
  g.next();
  return true;
}

}  // namespace vork::sysfil
