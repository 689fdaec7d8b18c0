// The print-file documentation of a cable finite-element system: the echo of its input, the
// same data as a self-contained input file of a stand-alone cable analysis, and the node and
// element result tables.
#include <algorithm>
#include <cmath>
#include <string>

#include "lines/cable_fe.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

using fio::Rec;

// Turns a cable model held in flat arrays into text records on a print unit. CABECH is the entry
// for the input: it can write a labelled listing, the same data as keyword sections, or the
// listing followed by the sections on one unit. NODPRT, EFOPRT, ELQPRT and CABPRT tabulate results
// and depend on no earlier call. The arrays are packed by node, element or type, and the numbers
// stored in them count from one, so most lookups subtract one before indexing. The model is only
// read, and nothing is kept between calls.
void blank_then(int32_t lu, std::string_view title) {
  fio::put(lu, "");
  fio::put(lu, title);
}

void value_line(int32_t lu, const char* text, double v) { fio::put(lu, Rec().A(text).E(v, 10, 4)); }
// The default width of 3 suits the small counts and codes; callers pass 5 for type numbers and the
// norm code. The value is taken as 64-bit so that both int32_t fields and the long returned by
// std::lround fit.
void count_line(int32_t lu, const char* text, int64_t v, int w = 3) {
  fio::put(lu, Rec().A(text).I(v, w));
}

// A comment line: "**" then the names in fields of 6 (separated by 2 blanks), `wide` from
// field `first_wide` on in fields of 10.
void comment(int32_t lu, std::initializer_list<const char*> names, int first_wide = 99) {
  Rec r;
  r.A("**");
  int k = 0;
  for (const char* n : names) {
    // k counts names from zero, so first_wide = 1 leaves the first name in a field of 6 and puts
    // the rest in fields of 10. That matches rows built as X(2).I(.., 6) followed by X(2).E(..,
    // 10, 4), which keeps headings above their columns. The default of 99 means no wide field for
    // the short lists used here.
    r.X(2).A(n, k >= first_wide ? 10 : 6);
    ++k;
  }
  fio::put(lu, r);
}

// A free-format line: one leading blank, values separated by blanks.
template <class... V>
void free_line(int32_t lu, V... v) {
  std::string s;
  ((s += " " + std::to_string(v)), ...);
  fio::put(lu, s);
}
// Returns the number without a leading blank; callers add the separator themselves. The field of
// 14 with 6 decimals carries more digits than the 10.4 fields of the tables.
std::string free_real(double v) {
  std::string s;
  fio::put_E(s, v, 14, 6);
  return s;
}

// The result is the highest type number in use, not the number of distinct ones: elements of types
// 1, 3, 3 give 3. Type 2 is then printed as well, so ea and crs must hold an entry for every
// number up to the maximum. A model without elements gives 0.
int32_t section_types(const CableFeModel& m) {
  int32_t n = 0;
  for (int32_t e = 0; e < m.nel; ++e) n = std::max(n, m.icrsmt[e]);
  return n;
}

// A node counts once however many of its three codes are set, so codes 1, 1, 0 add one. A null
// dofcode means no node is suppressed. generated_file uses the same sum test to choose its
// boundary rows, and the two must stay alike or the count it writes will not match the rows that
// follow.
int32_t suppressed_nodes(const CableFeModel& m) {
  int32_t n = 0;
  for (int32_t k = 0; k < m.nnod; ++k)
    if (m.dofcode != nullptr && m.dofcode[3 * k] + m.dofcode[3 * k + 1] + m.dofcode[3 * k + 2] > 0) ++n;
  return n;
}

// Type t counts from one, and consecutive types lie m.ld floats apart. The offset is widened to 64
// bits before the multiplication so that a large table cannot overflow it.
const float* section(const CableFeModel& m, int32_t t) { return m.crs + static_cast<int64_t>(t - 1) * m.ld; }

void echo(const CableFeModel& m, const CableAnalysis& an, int32_t lu) {
  const int32_t ntyp = section_types(m);
  blank_then(lu, "Key system Parameters :");
  // Labels and values sit in one table so that a single loop prints them in this order. The type
  // count and the suppressed-node count are derived from the arrays; the other values come
  // straight from the model.
  const struct { const char* t; int32_t v; } keys[] = {
      {"Number of elements .......................: ", m.nel},
      {"Number of nodes...........................: ", m.nnod},
      {"Number of cross section types.............: ", ntyp},
      {"Number of nodes with supressed dofs ......: ", suppressed_nodes(m)},
      {"Number of springs ........................: ", m.nspri},
      {"Number of spring types ...................: ", m.nsprit},
      {"Number of bodies .........................: ", m.nbody},
      {"Number of body types .....................: ", m.nbtyp}};
  for (const auto& k : keys) count_line(lu, k.t, k.v);

  blank_then(lu, "Element data :");
  fio::put(lu, "Element  Cross section   Element");
  fio::put(lu, "number   type number     length");
  for (int32_t e = 1; e <= m.nel; ++e)
    fio::put(lu, Rec().T(7).I(e, 3).T(17).I(m.icrsmt[e - 1], 3).T(31).E(m.eleng[e - 1], 10, 4));

  blank_then(lu, "Cross section material type data :");
  for (int32_t t = 1; t <= ntyp; ++t) {
    const float* cs = section(m, t);
    count_line(lu, "Cross section type number.................: ", t, 5);
    // The axial stiffness comes from its own array ea, while the next four values are the first
    // four floats of the type's column in crs.
    value_line(lu, "Axial stiffness...........................: ", m.ea[t - 1]);
    value_line(lu, "Weight....................................: ", cs[0]);
    value_line(lu, "Buoyancy .................................: ", cs[1]);
    value_line(lu, "Drag coefficient,Normal direction.........: ", cs[2]);
    value_line(lu, "Drag coefficient,Tangential direction.....: ", cs[3]);
  }
  if (m.nspri > 0) {
    blank_then(lu, "Spring data :");
    fio::put(lu, "Dof      Spring      ");
    fio::put(lu, "number   type number ");
    for (int32_t s = 0; s < m.nspri; ++s) {
      // Each spring takes spri_words integers, of which the first is its global degree of freedom
      // and the second its spring type. Stepping by any other amount would read from the wrong
      // spring.
      const int32_t* sp = m.spri + m.spri_words * s;
      fio::put(lu, Rec().T(7).I(sp[0], 3).T(15).I(sp[1], 3));
    }
  }
  for (int32_t t = 1; t <= m.nsprit; ++t) {
    fio::put(lu, "");
    fio::put(lu, Rec().A("Data for spring type number :").I(t, 3));
    fio::put(lu, "Spring         Coordinate  ");
    fio::put(lu, "Force                      ");
    const int32_t nsp = m.sprit[2 * t - 2];
    // sprit holds two integers per type: the number of points and the one-based start of the curve
    // in sprcur. The curve stores all its forces first and then all its coordinates. With 3 points
    // and start 7, c points at sprcur[6], the forces are c[0] to c[2] and the coordinates c[3] to
    // c[5].
    const double* c = m.sprcur + (m.sprit[2 * t - 1] - 1);
    for (int32_t i = 0; i < nsp; ++i) fio::put(lu, Rec().T(7).E(c[i], 10, 4).T(21).E(c[nsp + i], 10, 4));
  }
  if (m.nbody > 0) {
    blank_then(lu, "Body data :");
    fio::put(lu, "Node     Body      ");
    fio::put(lu, "number   type number ");
    for (int32_t b = 0; b < m.nbody; ++b) fio::put(lu, Rec().T(7).I(m.body[2 * b], 3).T(15).I(m.body[2 * b + 1], 3));
  }
  if (m.nbtyp > 0) {
    blank_then(lu, "Body type data :");
    for (int32_t t = 1; t <= m.nbtyp; ++t) {
      // Body types are packed as three floats each: weight, buoyancy and drag coefficient.
      const float* bt = m.btyp + 3 * (t - 1);
      count_line(lu, "Body type number..........................: ", t, 5);
      value_line(lu, "Weight....................................: ", bt[0]);
      value_line(lu, "Buoyancy .................................: ", bt[1]);
      value_line(lu, "Drag coefficient..........................: ", bt[2]);
    }
  }
  blank_then(lu, "Nodal data, Static initial coordinates :");
  fio::put(lu, "Node      X-coord        Y-coord        Z-coord");
  for (int32_t k = 1; k <= m.nnod; ++k) {
    const double* x = m.x + 3 * (k - 1);
    fio::put(lu, Rec().T(7).I(k, 3).T(15).E(x[0], 10, 4).T(30).E(x[1], 10, 4).T(45).E(x[2], 10, 4));
  }
  blank_then(lu, "Status code for degrees of freedom :");
  fio::put(lu, "Node      X-dof          Y-dof          Z-dof  ");
  // The null test is part of the loop condition, so a model without status codes still gets the
  // heading, with no rows below it.
  for (int32_t k = 1; m.dofcode != nullptr && k <= m.nnod; ++k) {
    const int32_t* c = m.dofcode + 3 * (k - 1);
    fio::put(lu, Rec().T(7).I(k, 3).T(15).I(c[0], 3).T(30).I(c[1], 3).T(45).I(c[2], 3));
  }
  blank_then(lu, "Element/node correspodense :");
  fio::put(lu, "Element   Node,          Node, ");
  fio::put(lu, "number    end 1          end 2  ");
  for (int32_t e = 1; e <= m.nel; ++e)
    fio::put(lu, Rec().T(7).I(e, 3).T(15).I(m.conn[2 * e - 2], 3).T(30).I(m.conn[2 * e - 1], 3));
  if (m.ibot != 0) {
    fio::put(lu, "");
    count_line(lu, "Code for bottom contact...................: ", m.ibot);
    // The labels follow the storage order of m.bot: a point in 0 to 2, the normal vector in 3 to
    // 5, then stiffness, load reduction factor and clutch distance. A change in that layout must
    // be made here and in the bottom section of generated_file.
    const char* texts[9] = {"X-coord of arbitrary bottom point.........: ",
                            "Y-coord of arbitrary bottom point.........: ",
                            "Z-coord of arbitrary bottom point.........: ",
                            "X-component of bottom normal vector.......: ",
                            "Y-component of bottom normal vector.......: ",
                            "Z-component of bottom normal vector.......: ",
                            "Normal bottom spring stiffness............: ",
                            "Normal load reduction factor .............: ",
                            "Clutch distance for bottom stiffness......: "};
    for (int i = 0; i < 9; ++i) value_line(lu, texts[i], m.bot[i]);
  }
  fio::put(lu, "");
  // One current level is treated as a uniform current and printed without a depth. Two or more
  // form a profile, where each row also needs its level from curlev.
  if (m.ncur == 1) {
    fio::put(lu, "Current data");
    value_line(lu, "Current velocity in x-direction ..........: ", m.cux[0]);
    value_line(lu, "Current velocity in y-direction ..........: ", m.cuy[0]);
  } else if (m.ncur <= 0) {
    fio::put(lu, "No current profile specified ");
  } else {
    fio::put(lu, "Current data");
    fio::put(lu, "     Current x-velocity   Current y-velocity   Depth");
    fio::put(lu, "                                               z-coordinate");
    for (int32_t i = 0; i < m.ncur; ++i) {
      fio::put(lu, Rec().X(5).F(m.cux[i], 14, 4).X(5).F(m.cuy[i], 14, 4).X(5).F(m.curlev[i], 14, 4));
      fio::put(lu, "");
    }
  }
  if (m.nforc > 0) {
    blank_then(lu, "Specified forces :");
    fio::put(lu, "Dof      Force   ");
    fio::put(lu, "number          ");
    for (int32_t k = 0; k < m.nforc; ++k) fio::put(lu, Rec().T(7).I(m.fdof[k], 3).T(15).E(m.fval[k], 10, 4));
  }
  const std::string dashes(41, '-');
  fio::put(lu, "");
  fio::put(lu, dashes);
  fio::put(lu, "---         Analysis parameters      ----");
  fio::put(lu, dashes);
  blank_then(lu, "Iteration parameters :");
  value_line(lu, "Relative accuracy, element calculations...: ", an.relacc);
  count_line(lu, "Norm type.................................: ", an.inorm);
  count_line(lu, "Norm code (Displacement/Force)............: ", an.icon, 5);
  value_line(lu, "Norm limit ...............................: ", an.tolnor);
  count_line(lu, "Print flag for Global iteration...........: ", an.print_level);
  // Bottom contact brings a second load case with its own control values. The control arrays must
  // then hold two sets: 3 integers in ictl, 5 floats in rctl and 4 floats in inctl for each case.
  const int32_t cases = m.ibot != 0 ? 2 : 1;
  blank_then(lu, "Iteration convergense control parameters :");
  for (int32_t lc = 1; lc <= cases; ++lc) {
    if (cases == 2) count_line(lu, "Load case number : ", lc);
    const int32_t* ic = an.ictl + 3 * (lc - 1);
    const float* rc = an.rctl + 5 * (lc - 1);
    count_line(lu, "Code for convergence control..............: ", ic[1]);
    // This code is an integer kept in a float array, so it is rounded to the nearest integer
    // rather than cut off; a stored 1.9999 prints as 2.
    count_line(lu, "Reduction code parameter..................: ", std::lround(rc[2]));
    value_line(lu, "Constant scaling factor...................: ", rc[0]);
    value_line(lu, "Initial variable scaling factor...........: ", rc[1]);
    value_line(lu, "Reduction parameter.......................: ", rc[3]);
    value_line(lu, "Artificial spring stiffness...............: ", rc[4]);
  }
  blank_then(lu, "Incrementation parameters :");
  for (int32_t lc = 1; lc <= cases; ++lc) {
    if (cases == 2) count_line(lu, "Load case number : ", lc);
    const int32_t* ic = an.ictl + 3 * (lc - 1);
    // The print order differs from the storage order. inc holds the basis increment, tolerance,
    // minimum and maximum in that sequence, and ic holds the iteration limit, the convergence code
    // and the incrementation code.
    const float* inc = an.inctl + 4 * (lc - 1);
    count_line(lu, "Code for Incrementation ..................: ", ic[2]);
    count_line(lu, "Maximun number of iterations..............: ", ic[0]);
    value_line(lu, "Basis increment...........................: ", inc[0]);
    value_line(lu, "Minimum increment.........................: ", inc[2]);
    value_line(lu, "Maximum increment.........................: ", inc[3]);
    value_line(lu, "Tolerance during incrementation...........: ", inc[1]);
  }
}

// Writes each integer after two blanks in a field of 6, the same spacing that comment gives to
// narrow names, so the values stand under their headings.
void ints_line(int32_t lu, std::initializer_list<int64_t> v) {
  Rec r;
  for (int64_t x : v) r.X(2).I(x, 6);
  fio::put(lu, r);
}

void generated_file(const CableFeModel& m, const CableAnalysis& an, int32_t echo_too, int32_t lu) {
  // The banner is needed only when the listing has already gone to the same unit; it marks where
  // the input file starts. Without the listing, the output begins directly with the title line.
  if (echo_too == 1) {
    const std::string dashes(44, '-');
    fio::put(lu, "");
    fio::put(lu, dashes);
    fio::put(lu, "---  Input file for cable system analysis ----");
    fio::put(lu, dashes);
  }
  fio::put(lu, " Generated input file");
  fio::put(lu, "KEY DATA");
  comment(lu, {"nel", "nnod"});
  ints_line(lu, {m.nel, m.nnod});
  fio::put(lu, "ELEMENT AND CONNECTIVITY DATA");
  comment(lu, {"iel", "icrsmt", "eleng", "inod1", "inod2"});
  for (int32_t e = 1; e <= m.nel; ++e)
    fio::put(lu, Rec().X(2).I(e, 6).X(2).I(m.icrsmt[e - 1], 6).X(2).E(m.eleng[e - 1], 10, 4)
                     .X(2).I(m.conn[2 * e - 2], 6).X(2).I(m.conn[2 * e - 1], 6));
  // The same highest-number rule as in the listing applies, so the count written here equals the
  // number of rows in the loop below, including types that no element uses.
  const int32_t ntyp = section_types(m);
  fio::put(lu, "CROSS SECTION DATA");
  fio::put(lu, "** ncrsmt");
  free_line(lu, ntyp);
  comment(lu, {"icrsmt", "ea", "w", "b", "cdn", "cdt"}, 1);
  for (int32_t t = 1; t <= ntyp; ++t) {
    const float* cs = section(m, t);
    Rec r;
    r.X(2).I(t, 6).X(2).E(m.ea[t - 1], 10, 4);
    for (int i = 0; i < 4; ++i) r.X(2).E(cs[i], 10, 4);
    fio::put(lu, r);
  }
  // Degrees of freedom are numbered from one, three to a node, so dofs 1 to 3 belong to node 1 and
  // dof 4 to node 2. Dof 8 gives (8 - 1) / 3 + 1 = 3, and the callers find its local direction as
  // 8 - 3 * 2 = 2.
  auto node_of = [](int32_t dof) { return (dof - 1) / 3 + 1; };
  if (m.nspri > 0) {
    fio::put(lu, "SPRING DATA");
    fio::put(lu, "** nspri");
    free_line(lu, m.nspri);
    comment(lu, {"ispr", "inod", "idof", "isprit"});
    for (int32_t s = 1; s <= m.nspri; ++s) {
      const int32_t* sp = m.spri + m.spri_words * (s - 1);
      const int32_t n = node_of(sp[0]);
      ints_line(lu, {s, n, sp[0] - 3 * (n - 1), sp[1]});
    }
  }
  if (m.nsprit > 0) {
    fio::put(lu, "SPRING TYPE DATA");
    fio::put(lu, "** nsprit");
    free_line(lu, m.nsprit);
    fio::put(lu, "** Spring : ityp nsp / force(i),/co(i) i=1,nsp ");
    for (int32_t t = 1; t <= m.nsprit; ++t) {
      const int32_t nsp = m.sprit[2 * t - 2];
      const double* c = m.sprcur + (m.sprit[2 * t - 1] - 1);
      free_line(lu, t, nsp);
      // Forces and coordinates are collected in one pass but written as two records, all forces
      // first, as the heading above describes. Each record grows with the number of points and is
      // not split.
      std::string f, x;
      for (int32_t i = 0; i < nsp; ++i) {
        f += " " + free_real(c[i]);
        x += " " + free_real(c[nsp + i]);
      }
      fio::put(lu, f);
      fio::put(lu, x);
    }
  }
  if (m.nbody > 0) {
    fio::put(lu, "BODY DATA");
    fio::put(lu, "** nbody");
    free_line(lu, m.nbody);
    comment(lu, {"ibody", "inod", "ibtyp"});
    for (int32_t b = 1; b <= m.nbody; ++b) ints_line(lu, {b, m.body[2 * b - 2], m.body[2 * b - 1]});
  }
  if (m.nbtyp > 0) {
    fio::put(lu, "BODY TYPE DATA");
    fio::put(lu, "** nbtyp");
    free_line(lu, m.nbtyp);
    comment(lu, {"ibtyp", "w", "b", "cd"}, 1);
    for (int32_t t = 1; t <= m.nbtyp; ++t) {
      const float* bt = m.btyp + 3 * (t - 1);
      fio::put(lu, Rec().X(2).I(t, 6).X(2).E(bt[0], 10, 4).X(2).E(bt[1], 10, 4).X(2).E(bt[2], 10, 4));
    }
  }
  fio::put(lu, "INITIAL COORDINATES");
  comment(lu, {"inod", " x-coord ", " y-coord ", " z-coord "}, 1);
  for (int32_t k = 1; k <= m.nnod; ++k) {
    const double* x = m.x + 3 * (k - 1);
    fio::put(lu, Rec().X(2).I(k, 6).X(2).E(x[0], 10, 4).X(2).E(x[1], 10, 4).X(2).E(x[2], 10, 4));
  }
  fio::put(lu, "BOUNDARY CONDITIONS");
  fio::put(lu, "** nsdnod");
  free_line(lu, suppressed_nodes(m));
  comment(lu, {"inod", "idof1", "idof2", "idof3"});
  for (int32_t k = 1; m.dofcode != nullptr && k <= m.nnod; ++k) {
    const int32_t* c = m.dofcode + 3 * (k - 1);
    // Only nodes with at least one code set get a row, and the count written above comes from the
    // same test in suppressed_nodes.
    if (c[0] + c[1] + c[2] > 0) ints_line(lu, {k, c[0], c[1], c[2]});
  }
  if (m.nforc > 0) {
    fio::put(lu, "SPECIFIED FORCES");
    fio::put(lu, "** nforc");
    ints_line(lu, {m.nforc});
    comment(lu, {"inod", "idof", "force"}, 2);
    for (int32_t k = 0; k < m.nforc; ++k) {
      // The listing shows the global dof, but this section wants a node and a direction from 1 to
      // 3, so the number is split as for the springs.
      const int32_t n = node_of(m.fdof[k]);
      fio::put(lu, Rec().X(2).I(n, 6).X(2).I(m.fdof[k] - 3 * (n - 1), 6).X(2).E(m.fval[k], 10, 4));
    }
  }
  if (m.ncur > 0) {
    fio::put(lu, "   CURRENT DATA");
    fio::put(lu, "** ncur");
    free_line(lu, m.ncur);
    comment(lu, {"cuxvel", "cuyvel", "curlev"}, 0);
    // Every level is written with its curlev value, even when there is only one, so curlev must be
    // readable here although the listing skips it for a uniform current.
    for (int32_t i = 0; i < m.ncur; ++i)
      fio::put(lu, Rec().X(2).E(m.cux[i], 10, 4).X(2).E(m.cuy[i], 10, 4).X(2).E(m.curlev[i], 10, 4));
  }
  if (m.ibot > 0) {
    fio::put(lu, " BOTTOM DATA");
    fio::put(lu, "** ibot");
    free_line(lu, m.ibot);
    comment(lu, {"xb", "yb", "zb", "an", "bn", "cn"}, 0);
    Rec r;
    // The six geometric values share one record; stiffness and load reduction factor follow in a
    // second one under their own heading.
    for (int i = 0; i < 6; ++i) r.X(2).E(m.bot[i], 10, 4);
    fio::put(lu, r);
    comment(lu, {"bostif", "redfac"}, 0);
    fio::put(lu, Rec().X(2).E(m.bot[6], 10, 4).X(2).E(m.bot[7], 10, 4));
  }
  fio::put(lu, "SOLUTION ACCURACY");
  fio::put(lu, "** tolnor");
  fio::put(lu, " " + free_real(an.tolnor));
  fio::put(lu, "NORM DEFINITION");
  comment(lu, {"inorm", "icon"});
  ints_line(lu, {an.inorm, an.icon});
  const int32_t cases = m.ibot != 0 ? 2 : 1;
  fio::put(lu, "ITERATION CONTROL PARAMETERS");
  comment(lu, {"idiag", "ipred", "cofac", "vafac", "pred", "astif"}, 2);
  for (int32_t lc = 1; lc <= cases; ++lc) {
    const int32_t* ic = an.ictl + 3 * (lc - 1);
    const float* rc = an.rctl + 5 * (lc - 1);
    // The columns follow the heading, not the arrays: convergence code, rounded reduction code,
    // then the two scaling factors, the reduction parameter and the artificial stiffness.
    fio::put(lu, Rec().X(2).I(ic[1], 6).X(2).I(std::lround(rc[2]), 6).X(2).E(rc[0], 10, 4)
                     .X(2).E(rc[1], 10, 4).X(2).E(rc[3], 10, 4).X(2).E(rc[4], 10, 4));
  }
  fio::put(lu, "INCREMENTATION PARAMETERS");
  comment(lu, {"incmet", "maxit", "ds", "dsmin", "dsmax", "tolinc "}, 2);
  for (int32_t lc = 1; lc <= cases; ++lc) {
    const int32_t* ic = an.ictl + 3 * (lc - 1);
    const float* inc = an.inctl + 4 * (lc - 1);
    // Here too the values are reordered to suit the heading: the iteration limit ic[0] comes
    // second and the tolerance inc[1] last.
    fio::put(lu, Rec().X(2).I(ic[2], 6).X(2).I(ic[0], 6).X(2).E(inc[0], 10, 4).X(2).E(inc[2], 10, 4)
                     .X(2).E(inc[3], 10, 4).X(2).E(inc[1], 10, 4));
  }
  fio::put(lu, "ANALYSE");
  fio::put(lu, "END");
}

// width is the number of values printed per row and per the distance between rows in v, so a table
// could show only the leading values of each record. Both callers pass equal numbers, 3 for nodes
// and 6 for end forces.
void element_rows(int32_t lu, int32_t nel, int32_t width, const double* v, int32_t per) {
  for (int32_t e = 1; e <= nel; ++e) {
    Rec r;
    r.X(2).I(e, 5).X(3);
    for (int32_t i = 0; i < width; ++i) r.X(2).E(v[per * (e - 1) + i], 10, 4);
    fio::put(lu, r);
  }
}

}  // namespace

void CABECH(const CableFeModel& m, const CableMatrix& mat, const CableAnalysis& an, int32_t echo_flag,
            int32_t file, int32_t lu) {
  (void)mat;
  // A unit number of zero or less turns all output off, whatever the flags say.
  if (lu <= 0) return;
  if (echo_flag == 1) echo(m, an, lu);
  // The flag is passed on so that generated_file knows whether a listing precedes it. This call
  // has to come second for the banner to separate the two.
  if (file == 1) generated_file(m, an, echo_flag, lu);
}

// The rows have the same shape as element rows, a number and then reals, so the node count is
// passed where element_rows expects an element count.
void NODPRT(int32_t nnod, const double* x, int32_t lu) {
  fio::put(lu, Rec().X(5).A("inod    ").A("x           ").A("y           ").A("z           "));
  element_rows(lu, nnod, 3, x, 3);
}

// fend holds six values per element, the three force components at end 1 and then those at end 2;
// element 2 starts at fend[6].
void EFOPRT(const double* fend, int32_t nel, int32_t lu) {
  fio::put(lu, std::string("IEL      FX1       FY1") + "       FZ1       FX2" + "       FY2       FZ2");
  for (int32_t e = 1; e <= nel; ++e) {
    Rec r;
    r.X(2).I(e, 3).X(3);
    for (int i = 0; i < 6; ++i) r.X(2).E(fend[6 * (e - 1) + i], 10, 4);
    fio::put(lu, r);
  }
}

void ELQPRT(const float* q, int32_t nel, int32_t lu) {
  fio::put(lu, "IEL      QXV       QYV       QZV");
  // With one-based e, the three components start at 3 * e - 3, so element 2 reads q[3] to q[5].
  for (int32_t e = 1; e <= nel; ++e)
    fio::put(lu, Rec().X(2).I(e, 3).X(3).X(2).E(q[3 * e - 3], 10, 4).X(2).E(q[3 * e - 2], 10, 4)
                     .X(2).E(q[3 * e - 1], 10, 4));
}

// The three flags are independent, and a nonzero value selects its table. With no elements nothing
// is written, not even headings. conn and x are read only for the coordinate table.
void CABPRT(int32_t nel, const double* x, const double* fend, const float* q,
            const int32_t* conn, int32_t coords, int32_t forces, int32_t loads, int32_t lu) {
  if (nel <= 0) return;
  if (coords != 0) {
    fio::put(lu, "");
    fio::put(lu, Rec().X(5).A("iel     ").A("x1          ").A("y1          ").A("z1          ")
                     .A("x2          ").A("y2          ").A("z2          "));
    for (int32_t e = 1; e <= nel; ++e) {
      Rec r;
      r.X(2).I(e, 5).X(3);
      for (int end = 0; end < 2; ++end) {
        // conn gives one-based node numbers, so node 5 has its coordinates at x[12] to x[14]. Both
        // ends go on one row, end 1 first.
        const double* p = x + 3 * (conn[2 * (e - 1) + end] - 1);
        for (int i = 0; i < 3; ++i) r.X(2).E(p[i], 10, 4);
      }
      fio::put(lu, r);
    }
  }
  if (forces != 0) {
    fio::put(lu, "");
    fio::put(lu, Rec().X(5).A("iel     ").A("Fx1         ").A("Fy1         ").A("Fz1         ")
                     .A("Fx2         ").A("Fy2         ").A("Fz2         "));
    element_rows(lu, nel, 6, fend, 6);
  }
  if (loads != 0) {
    fio::put(lu, "");
    fio::put(lu, Rec().X(5).A("iel     ").A("qx          ").A("qy          ").A("qz          "));
    // q is single precision, so element_rows, which takes a pointer to double, cannot print it.
    for (int32_t e = 1; e <= nel; ++e)
      fio::put(lu, Rec().X(2).I(e, 5).X(3).X(2).E(q[3 * e - 3], 10, 4).X(2).E(q[3 * e - 2], 10, 4)
                       .X(2).E(q[3 * e - 1], 10, 4));
  }
}

}  // namespace vork
