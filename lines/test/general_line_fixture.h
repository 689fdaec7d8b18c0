// General-line systems for the tests, laid out as the reader leaves them: the general-line
// sub-arrays, the namespaces with every reference in namespace 8, the key data, body records
// and the arrays the set-up and the solver fill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "lines/general_lines.h"
#include "sysfil/upward_calls.h"

namespace vork::testing {

struct GlNode {
  std::string id;
  int32_t kind = 0;   // 1 body, 0 free, -1 fixed
  int32_t local = 0;  // 1 body axes
  float x[3] = {0, 0, 0};
  std::string body = "DUMMY";
};
struct GlPart {
  int32_t kind = 1;   // 1 segment, 0 nodal component
  std::string ref;    // cross section or component
  int32_t elements = 10;
  float length = 100;
};
struct GlType {
  std::string id;
  std::vector<GlPart> parts;
};
struct GlSection {
  std::string id;
  float w = 1, b = 0, cdn = 0, cdt = 0, ea = 1e6f;
};
struct GlComponent {
  std::string id;
  std::vector<float> force, coordinate;  // rows
};
struct GlLine {
  std::string id, type, end1, end2;
};
struct GlSystem {
  std::string id;
  std::vector<GlLine> lines;
  int32_t bottom = 0;
  float bot[12] = {0, 0, -100, 0, 0, 1, 0, 0.1f, 0, 0.5f, 0.1f, 10};
  int32_t lrelv = 0, export_flag = 0;
  int32_t method = 1, maxinc = 100, mininc = 5, maxit = 100;
  float tol[2] = {0.001f, 0.0001f};
};
struct GlBody {
  std::string id;
  float pos[6] = {0, 0, 0, 0, 0, 0};
};

// The whole group with its arrays; set_up() runs ESGLIN and GLSINI.
struct GeneralLineFixture {
  std::vector<GlBody> bodies;
  std::vector<GlNode> nodes;
  std::vector<GlType> types;
  std::vector<GlSection> sections;
  std::vector<GlComponent> components;
  std::vector<GlSystem> systems;

  static constexpr int32_t kBodyWords = 160, kStatusWords = 70;
  std::vector<int32_t> ikey, ikbdy, irbdy, glint, a96, a77, efidx;
  std::vector<float> posini, a97, a78, a76, efrec;
  std::vector<double> a98, state;
  std::vector<int32_t> islot[kGeneralLineIntSlots];
  std::vector<float> rslot[kGeneralLineSlots - kGeneralLineIntSlots];
  GeneralLineSubArrays gl;

  int32_t nlines() const {
    int32_t n = 0;
    for (const GlSystem& s : systems) n += static_cast<int32_t>(s.lines.size());
    return n;
  }
  int32_t nparts() const {
    int32_t n = 0;
    for (const GlType& t : types) n += static_cast<int32_t>(t.parts.size());
    return n;
  }
  int32_t rows() const {
    int32_t n = 0;
    for (const GlComponent& c : components) n += static_cast<int32_t>(c.force.size());
    return n;
  }

  // Registers the identifiers and fills the reader's tables.
  void build() {
    int32_t st = 0;
    NS_FREE_ALL();
    NS_INIT(8, st);
    const int32_t counts[8] = {static_cast<int32_t>(bodies.size()), static_cast<int32_t>(systems.size()),
                               nlines(), static_cast<int32_t>(nodes.size()),
                               static_cast<int32_t>(types.size()), static_cast<int32_t>(sections.size()),
                               std::max<int32_t>(1, static_cast<int32_t>(components.size())),
                               3 * nlines() + static_cast<int32_t>(nodes.size()) + nparts()};
    for (int k = 1; k <= 8; ++k) NS_CREATE(k, std::max(counts[k - 1], 1), 2, 0, st);
    auto add = [&](const std::string& id, int32_t ns) {
      std::string t = id;
      t.resize(8, ' ');
      int32_t index = 0, s2 = 0;
      NS_ADD_ID(FCStr(t.data(), 8), index, ns, s2);
      return index;
    };
    for (const GlBody& b : bodies) add(b.id, 1);
    const int32_t nl = nlines(), nn = static_cast<int32_t>(nodes.size()),
                  nt = static_cast<int32_t>(types.size()), np = nparts(),
                  nx = static_cast<int32_t>(sections.size()),
                  nc = static_cast<int32_t>(components.size()), ns = static_cast<int32_t>(systems.size());
    const int32_t sizes[kGeneralLineIntSlots] = {4, kLineSystemWords * ns, nl, 2 * nl, 2 * nl, 2 * nl,
                                                 2 * nc, ns, 2 * nn, nn, 2 * nt, 2 * np, np, 2 * nc, nl};
    for (int k = 0; k < kGeneralLineIntSlots; ++k) islot[k].assign(std::max(sizes[k], 1), 0);
    const int32_t rsizes[8] = {kBottomRecordReals * ns, 3 * nn, kCrossSectionReals * nx, nx, np,
                               2 * rows(), rows(), 2 * ns};
    for (int k = 0; k < 8; ++k) rslot[k].assign(std::max(rsizes[k], 1), 0.0f);
    auto I = [&](GeneralLineSlot s) { return islot[s - 1].data(); };
    auto R = [&](GeneralLineSlot s) { return rslot[s - kGeneralLineIntSlots - 1].data(); };
    // Systems and their lines, then nodes, types and parts; references in reading order.
    int32_t line = 0;
    for (int32_t j = 1; j <= ns; ++j) {
      const GlSystem& s = systems[j - 1];
      add(s.id, 2);
      int32_t* rec = I(kKglsys) + kLineSystemWords * (j - 1);
      rec[0] = line + 1;
      rec[1] = static_cast<int32_t>(s.lines.size());
      rec[kLsHlaExport - 1] = s.export_flag;
      rec[kLsLrelv - 1] = s.lrelv;
      const int32_t defaults[7] = {s.method, s.maxinc, s.mininc, 2, 2, 1, s.maxit};
      for (int i = 0; i < 7; ++i) rec[13 + i] = defaults[i];
      I(kKglbot)[j - 1] = s.bottom;
      for (int i = 0; i < 12; ++i) R(kRglbot)[12 * (j - 1) + i] = s.bot[i];
      R(kRgltol)[2 * (j - 1)] = s.tol[0];
      R(kRgltol)[2 * (j - 1) + 1] = s.tol[1];
      for (const GlLine& l : s.lines) {
        ++line;
        I(kKgllin)[line - 1] = add(l.id, 3);
        I(kKgltyp)[line - 1] = add(l.type, 8);
        I(kKglend)[2 * line - 2] = add(l.end1, 8);
        I(kKglend)[2 * line - 1] = add(l.end2, 8);
      }
    }
    for (int32_t n = 1; n <= nn; ++n) {
      const GlNode& d = nodes[n - 1];
      add(d.id, 4);
      I(kKglnod)[2 * n - 2] = d.kind;
      I(kKglnod)[2 * n - 1] = d.local;
      I(kKglnbd)[n - 1] = add(d.body, 8);
      for (int c = 0; c < 3; ++c) R(kRglnod)[3 * (n - 1) + c] = d.x[c];
    }
    int32_t part = 0;
    for (int32_t t = 1; t <= nt; ++t) {
      add(types[t - 1].id, 5);
      I(kKglltp)[2 * t - 2] = part + 1;
      I(kKglltp)[2 * t - 1] = static_cast<int32_t>(types[t - 1].parts.size());
      for (const GlPart& p : types[t - 1].parts) {
        ++part;
        I(kKglprt)[2 * part - 2] = p.kind;
        I(kKglprt)[2 * part - 1] = p.elements;
        I(kKglpid)[part - 1] = add(p.ref, 8);
        R(kRglseg)[part - 1] = p.length;
      }
    }
    for (int32_t x = 1; x <= nx; ++x) {
      const GlSection& c = sections[x - 1];
      add(c.id, 6);
      float* v = R(kRglcrs) + kCrossSectionReals * (x - 1);
      v[0] = c.w, v[1] = c.b, v[2] = c.cdn, v[3] = c.cdt;
      R(kRglea)[x - 1] = c.ea;
    }
    int32_t before = 0;
    for (int32_t c = 1; c <= nc; ++c) {
      const GlComponent& k = components[c - 1];
      add(k.id, 7);
      const int32_t n = static_cast<int32_t>(k.force.size());
      I(kKglcmp)[2 * c - 2] = n;
      I(kKglcmp)[2 * c - 1] = 2 * before;
      for (int32_t i = 0; i < n; ++i) {
        R(kRglcv1)[2 * before + i] = k.force[i];
        R(kRglcv1)[2 * before + n + i] = k.coordinate[i];
      }
      before += n;
    }
    for (int k = 0; k < kGeneralLineIntSlots; ++k) gl.integers[k] = islot[k].data();
    for (int k = 0; k < 8; ++k) gl.reals[k] = rslot[k].data();
    // Key data and bodies.
    const int32_t nb = static_cast<int32_t>(bodies.size());
    ikey.assign(kKeyWords, 0);
    KeyData<int32_t> key(ikey.data());
    key[kNbdy] = nb;
    key[kNikbdy] = kBodyWords;
    key[kNglsys] = ns;
    key[kNgllin] = nl;
    key[kNglnod] = nn;
    key[kNgltyp] = nt;
    key[kNglprt] = np;
    key[kNglcrs] = nx;
    key[kNglcmp] = nc;
    key[kNglrow] = rows();
    ikbdy.assign(static_cast<size_t>(kBodyWords) * nb, 0);
    irbdy.assign(static_cast<size_t>(kStatusWords) * nb, 0);
    posini.assign(6 * static_cast<size_t>(nb), 0.0f);
    state.assign(12 * static_cast<size_t>(nb), 0.0);
    for (int32_t b = 0; b < nb; ++b)
      for (int i = 0; i < 6; ++i) posini[6 * b + i] = bodies[b].pos[i], state[kStateWords * b + i] = bodies[b].pos[i];
    glint.assign(static_cast<size_t>(kSectionRows) * kSectionColumns * ns, 0);
  }

  int32_t esglin(int32_t lpu = 6) {
    int32_t ierr = 0;
    const KeyData<int32_t> key(ikey.data());
    ESGLIN(ikey.data(), ikbdy.data(), irbdy.data(), gl, glint.data(),
           static_cast<int32_t>(bodies.size()), kBodyWords, kStatusWords, key[kNgllin], key[kNglnod],
           key[kNglprt], key[kNglsys], key[kNgltyp], key[kNglrow], kSectionRows, lpu, ierr);
    return ierr;
  }

  // The stores and attachment arrays, then GLSINI.
  int32_t glsini(int32_t lpu = 6) {
    const KeyData<int32_t> key(ikey.data());
    a96.assign(std::max(key[kGlSolverIntSize], 1), 0);
    a97.assign(std::max(key[kGlSolverRealSize], 1), 0.0f);
    a98.assign(std::max(key[kGlSolverDoubleSize], 1), 0.0);
    const int32_t units = std::max(key[kGlSolverUnits], 1);
    a77.assign(kAttachmentWords * static_cast<size_t>(units), 0);
    a78.assign(kAttachmentForceWords * static_cast<size_t>(units), 0.0f);
    a76.assign(6 * bodies.size(), 0.0f);
    // The element force index: the general-line records of each body from its start.
    const int32_t nb = static_cast<int32_t>(bodies.size());
    efidx.assign(kElementForceIndexWords * static_cast<size_t>(nb), 0);
    int32_t start = 1;
    for (int32_t b = 1; b <= nb; ++b) {
      ElementForceIndex<int32_t> e(efidx.data(), b);
      e[kForceRecordStart] = start;
      e[kGeneralLineElements] = BodyKeyRecord<const int32_t>(ikbdy.data(), kBodyWords, b)[kGeneralLineEnds];
      start += kElementForceReals * e[kGeneralLineElements];
    }
    efrec.assign(std::max(start - 1, 1), 0.0f);
    int32_t ierr = 0;
    GLSINI(ikey.data(), ikbdy.data(), posini.data(), a77.data(), a78.data(), a76.data(), gl,
           glint.data(), a96.data(), a97.data(), a98.data(), efidx.data(), efrec.data(), nb,
           kBodyWords, kSectionRows, key[kGlSolverUnits], lpu, ierr);
    return ierr;
  }

  int32_t solve(const GeneralLineSolve& s, int32_t lpu = 6) {
    int32_t ierr = 0;
    DP_CABLE_SOLVER(s, ikey.data(), ikbdy.data(), state.data(), gl, glint.data(), a96.data(),
                    a97.data(), a98.data(), a77.data(), a78.data(), a76.data(), efidx.data(),
                    efrec.data(), lpu, ierr);
    return ierr;
  }

  // Section k of column col (0 A, 1 B, 2 C) of system sys.
  int32_t start(int32_t sys, int col, int k) const {
    return glint[static_cast<size_t>(sys - 1) * kSectionRows * kSectionColumns + col * kSectionRows + k - 1];
  }
  const double* coordinates(int32_t sys) const { return a98.data() + start(sys, 2, 1) - 1; }
  const double* end_forces(int32_t sys) const { return a98.data() + start(sys, 2, 2) - 1; }
  const int32_t* record(int32_t sys) const { return islot[kKglsys - 1].data() + kLineSystemWords * (sys - 1); }
};

}  // namespace vork::testing
