// The hydrodynamic couplings after reading. Bodies coupled with one another form a group whose
// radiation forces are solved together: every pair of a group needs its own coupling, a coupling
// with coupled retardation functions needs them on both bodies with the same time step, and the
// retardation length of a group is its largest one. Members of articulated structures and bodies
// of types other than 1 and 4 take no part.
//
// Reads the couplings' records (array 79) and reals (array 83), the body records (array 20) with
// their retardation values (array 28), the body-pair table (array 17) and the member table of
// the articulated structures (array 164). The pair table is NBODY x NBODY; the check itself works
// on the couplings' adjacency lists, so its cost grows with the couplings, not with NBODY^2.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "sysfil/post_read_checks.h"

namespace vork {

namespace {

using namespace sysfil;

constexpr int32_t kHydroCouplingNames = 15;  // 32 characters; messages show the first 8
constexpr int32_t kMemberNames = 25;
constexpr int32_t kIdColumns = 8;
constexpr int32_t kMemberNameColumns = 120;
constexpr float kTimeStepTolerance = 1.0e-8f;
constexpr int32_t kCoupledElements = 36;                  // (IDOF_A, IDOF_B) pairs, IDOF_B fastest
constexpr int32_t kFirstElementWord = 17;                 // NRET of element 1; its start follows
constexpr int32_t kTimeDelayReal = 36;                    // TIMDEL at real O + 36
constexpr int32_t kRadiatingBody = 1, kImportedBody = 4;  // the body types that may couple

// The reader keeps body A, body B and the real offset in words 14 to 16 of the record; the
// largest retardation length of the coupling goes into word 13, which it leaves free.
static_assert(kHcBodyA == 14 && kHcBodyB == 15 && kHcRealOffset == 16,
              "the largest NRET needs a free word of the hydrodynamic-coupling record");
constexpr HydroCouplingWord kHcLargestNret = static_cast<HydroCouplingWord>(13);

struct HydroCheck {
  CheckedSystem s;
  int32_t& groups;
  int32_t lpu;
  int32_t& status;

  KeyData<int32_t> key = s.key();
  int32_t nbody = key.bodies();
  int32_t ncoupling = key[kNhcpl];
  int32_t* records = s.ints(kHydroCouplingArray);
  int64_t nrecords = s.elements(kHydroCouplingArray);
  const float* reals = s.reals(kHydroCouplingReals);
  int64_t nreals = s.elements(kHydroCouplingReals);
  const float* retardation = s.reals(kRetf);
  int64_t nretardation = s.elements(kRetf);
  const int32_t* pairs = s.ints(kBodyPairArray);

  HydroCouplingRecord<int32_t> record(int32_t j) const {
    return HydroCouplingRecord<int32_t>(records, j);
  }
  int32_t body_a(int32_t j) const { return record(j)[kHcBodyA]; }
  int32_t body_b(int32_t j) const { return record(j)[kHcBodyB]; }
  bool valid_body(int32_t ib) const { return ib >= 1 && ib <= nbody; }
  // Pair-table entry (r, c): the coupling of bodies r and c, 0 for none.
  int32_t pair(int32_t r, int32_t c) const {
    return pairs[static_cast<int64_t>(c - 1) * nbody + (r - 1)];
  }

  std::string name(int32_t k, int32_t i, int32_t width = kIdColumns) const {
    int32_t st = 0;
    std::string text = ns_text(k, i, width, st);
    if (st != 0) status = -1;
    return text.substr(0, kIdColumns);
  }
  std::string body_name(int32_t ib) const { return name(kBodyNamespace, ib); }
  std::string coupling_name(int32_t j) const { return name(kHydroCouplingNames, j, 32); }

  bool fail(int32_t label) const {
    status = -1;
    TRACE_ERROR_RETURN("CKHCPL", label, lpu, status);
    return false;
  }
  void header() const {
    fio::write_record(lpu, "");
    fio::write_record(lpu, " *** ERROR *** ");
  }
  void line(const std::string& text) const { fio::write_record(lpu, "     " + text); }
  static std::string i3(int32_t v) { return fio::Rec().I(v, 3).str(); }

  bool readable(int32_t j) const {
    return int64_t{j} * kHydroCouplingWords <= nrecords && valid_body(body_a(j)) &&
           valid_body(body_b(j));
  }

  // A coupling of a member of an articulated structure is refused before anything else: the
  // first member, in member order, with a coupling, and the first of its couplings.
  bool articulated() const {
    const int32_t nas = key[kMemberCount];
    if (nas <= 0) return true;
    std::vector<int32_t> first_coupling(static_cast<std::size_t>(nbody) + 1, 0);
    for (int32_t j = ncoupling; j >= 1; --j) {
      if (!readable(j)) continue;
      first_coupling[body_a(j)] = first_coupling[body_b(j)] = j;
    }
    const MemberTable<const int32_t> members(s.ints(kMemberArray), nas);
    for (int32_t k = 1; k <= nas; ++k) {
      int32_t st = 0;
      std::string member = ns_text(kMemberNames, members(k, kMemberName), kMemberNameColumns, st);
      if (st != 0) return fail(8000);
      member.erase(0, std::min(member.find_first_not_of(' '), member.size()));
      member.resize(kIdColumns, ' ');
      const int32_t b = find_body(FCStr(member), nbody);
      if (b == 0 || first_coupling[b] == 0) continue;
      const int32_t j = first_coupling[b];
      const int32_t other = body_a(j) == b ? body_b(j) : body_a(j);
      std::string squeezed;
      for (char ch : member) {
        if (ch == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
        squeezed += ch;
      }
      while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
      header();
      line("Body" + i3(b) + " \"" + squeezed + "\" has hydrodynamic coupling to body" + i3(other));
      line("Body \"" + squeezed + "\" is an articulated structure!");
      line("NOT ALLOWED with hydrodyn. coupling to this body.");
      fio::write_record(lpu, "");
      return fail(8320);
    }
    return true;
  }

  // Body x's largest retardation length and time step, -1 without retardation functions.
  void body_retardation(int32_t x, int32_t& n, float& tau) const {
    const BodyKeyRecord<int32_t> b = s.body(x);
    n = -1;
    tau = -1.0f;
    if (b[kRetardationElements] < 0) return;
    n = b[kMaxRetardationValues];
    const int64_t at = b[kRetardationStart];
    if (at >= 1 && at <= nretardation) tau = retardation[at - 1];
  }

  void time_step_error(int32_t j, float tau_c, int32_t x, float tau_x) const {
    header();
    line(fio::Rec()
             .A("Time step spes. in hydrodyn. coupling  ")
             .A(coupling_name(j))
             .A(" is")
             .F(tau_c, 6, 3)
             .str());
    line(fio::Rec()
             .A("Time step spes. in ret. func. for body ")
             .A(body_name(x))
             .A(" is")
             .F(tau_x, 6, 3)
             .str());
    line("Time steps MUST be IDENTICAL");
  }
  void retardation_error(int32_t j, int32_t x) const {
    header();
    line("Retardation functions are NOT used for body " + body_name(x));
    line("This is required because the body is");
    line("is included in hydrodynamic coupling " + coupling_name(j) + " where");
    line("coupling retardation functions are specified.");
  }

  // One coupling of the sweep; `raised` is set when a body's retardation length grew. False
  // when the check ends.
  bool sweep_coupling(int32_t j, bool& raised) const {
    const int32_t ab[2] = {body_a(j), body_b(j)};
    for (int i = 0; i < 2; ++i) {
      const int32_t type = s.body(ab[i])[kBodyType];
      if (type == kRadiatingBody || type == kImportedBody) continue;
      header();
      line("Body " + body_name(ab[i]) + " in hydrodynamic coupling " + coupling_name(j));
      line("is type" + fio::Rec().I(type, 2).str() + ". Body type has to be 1 or 4");
      return fail(i == 0 ? 1010 : 1020);
    }
    int32_t n[2];
    float tau[2];
    for (int i = 0; i < 2; ++i) body_retardation(ab[i], n[i], tau[i]);
    float tau_c = -1.0f;
    const int32_t k = pair(ab[0], ab[1]);
    if (k > 0 && int64_t{k} * kHydroCouplingWords <= nrecords) {
      const HydroCouplingRecord<int32_t> r = record(k);
      const int64_t offset = r[kHcRealOffset];
      if (offset >= 1 && offset + kTimeDelayReal <= nreals)
        tau_c = reals[offset + kTimeDelayReal - 1];
      int32_t nc = -1;
      for (int32_t e = 0; e < kCoupledElements; ++e)
        nc = std::max(nc, r.word(kFirstElementWord + 2 * e));
      r[kHcLargestNret] = nc;
      if (nc < 1) {
        tau_c = -1.0f;
      } else {
        bool missing = false;
        for (int i = 0; i < 2; ++i) {
          if (n[i] > 0) continue;
          retardation_error(j, ab[i]);
          TRACE_ERROR_RETURN("CKHCPL", i == 0 ? 100 : 200, lpu, status = -1);
          missing = true;
        }
        if (missing) return false;
      }
      // The group's retardation length spreads to every body that has retardation functions.
      const int32_t top = std::max({n[0], n[1], nc});
      for (int i = 0; i < 2; ++i) {
        if (n[i] < 0 || top <= n[i]) continue;
        s.body(ab[i])[kMaxRetardationValues] = top;
        raised = true;
      }
    }
    if (tau_c > 0.0f) {
      for (int i = 0; i < 2; ++i) {
        if (tau[i] <= 0.0f || std::fabs(tau_c - tau[i]) <= kTimeStepTolerance) continue;
        time_step_error(j, tau_c, ab[i], tau[i]);
        return fail(i == 0 ? 8100 : 8200);
      }
    }
    return true;
  }

  // Bodies coupled with body i (itself included), ascending: row i of the coupling table C.
  std::vector<int32_t> start_{}, list_{};
  void build_lists() {
    start_.assign(static_cast<std::size_t>(nbody) + 2, 0);
    for (int32_t i = 1; i <= nbody; ++i) ++start_[i + 1];  // the body itself
    for (int32_t j = 1; j <= ncoupling; ++j) {
      if (!readable(j)) continue;
      ++start_[body_a(j) + 1];
      ++start_[body_b(j) + 1];
    }
    for (int32_t i = 1; i <= nbody; ++i) start_[i + 1] += start_[i];
    list_.assign(static_cast<std::size_t>(start_[nbody + 1]), 0);
    std::vector<int32_t> fill(start_.begin(), start_.end());
    for (int32_t i = 1; i <= nbody; ++i) list_[fill[i]++] = i;
    for (int32_t j = 1; j <= ncoupling; ++j) {
      if (!readable(j)) continue;
      list_[fill[body_a(j)]++] = body_b(j);
      list_[fill[body_b(j)]++] = body_a(j);
    }
    for (int32_t i = 1; i <= nbody; ++i)
      std::sort(list_.begin() + start_[i], list_.begin() + start_[i + 1]);
  }
  const int32_t* row_begin(int32_t i) const { return list_.data() + start_[i]; }
  const int32_t* row_end(int32_t i) const { return list_.data() + start_[i + 1]; }
  bool coupled(int32_t r, int32_t i) const {
    return std::binary_search(row_begin(i), row_end(i), r);
  }

  void group_lines(int32_t x) const {
    line("Body" + i3(x) + " has hydrodyn. coupling to bodies:");
    fio::Rec r;
    int32_t n = 0;
    for (const int32_t* p = row_begin(x); p != row_end(x); ++p) {
      if (*p == x) continue;
      if (n % 10 == 0) r.clear().X(12);
      r.I(*p, 4);
      if (++n % 10 == 0) fio::write_record(lpu, r.str());
    }
    if (n % 10 != 0) fio::write_record(lpu, r.str());
  }

  // Every group fully coupled: for coupled bodies i < j, the bodies after i coupled with i are
  // those coupled with j. The first pair that differs, and the first body r where, is reported.
  bool complete_groups() const {
    for (int32_t i = 1; i < nbody; ++i) {
      for (const int32_t* pj = row_begin(i); pj != row_end(i); ++pj) {
        const int32_t j = *pj;
        if (j <= i) continue;
        // The first r > i in one row and not in the other.
        const int32_t* a = std::upper_bound(row_begin(i), row_end(i), i);
        const int32_t* b = std::upper_bound(row_begin(j), row_end(j), i);
        int32_t r = 0;
        while (a != row_end(i) || b != row_end(j)) {
          if (b == row_end(j) || (a != row_end(i) && *a < *b)) {
            r = *a;
            break;
          }
          if (a == row_end(i) || *b < *a) {
            r = *b;
            break;
          }
          ++a;
          ++b;
        }
        if (r == 0) continue;
        const int32_t x = coupled(j, r) ? i : j;
        header();
        group_lines(j);
        group_lines(i);
        line("Coupling between body" + i3(x) + ": " + body_name(x));
        fio::write_record(
            lpu, std::string(18, ' ') + "and body" + i3(r) + ": " + body_name(r) + " is missing.");
        line("Hydrodyn. coupling is required between ALL bodies in a group!");
        return fail(8310);
      }
    }
    return true;
  }

  // Each group counted once: a body of a group of s bodies adds 1/s.
  void count_groups() const {
    std::vector<int32_t> v(static_cast<std::size_t>(nbody) + 1, 0);
    int32_t largest = 0;
    for (int32_t i = 1; i <= nbody; ++i) {
      const int32_t size = static_cast<int32_t>(row_end(i) - row_begin(i));
      ++v[size];
      largest = std::max(largest, size);
    }
    groups = 0;
    for (int32_t size = 1; size <= largest; ++size) groups += v[size] / size;
  }

  void run() {
    status = 0;
    if (!articulated()) return;
    for (bool raised = true; raised;) {
      raised = false;
      for (int32_t j = 1; j <= ncoupling; ++j) {
        if (!readable(j)) continue;
        if (!sweep_coupling(j, raised)) return;
        if (status != 0) return void(fail(8000));
      }
    }
    build_lists();
    if (!complete_groups()) return;
    if (status != 0) return void(fail(8000));
    count_groups();
  }
};

}  // namespace

void CKHCPL(int32_t* iwa, const int32_t* ipdms, int32_t& groups, int32_t lpu, int32_t& status) {
  HydroCheck check{CheckedSystem{iwa, ipdms}, groups, lpu, status};
  check.run();
}

}  // namespace vork
