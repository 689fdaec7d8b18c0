// The articulated structures once the system is read: the members ordered so that each follows
// its master, then placed from their masters' locations.
//
// Placing a member: with the joint rotation Rj (the hinge's angle about one of the master's axes,
// or none for a slide, which moves the master's attachment point aM along the axis instead), the
// member's origin in the master's axes is r = aM - Rj aL, so that its own attachment point aL
// lies on the master's displaced one; in global axes x = x0 + Rm r and the member's rotation is
// T = Rm Rj, Rm the master's rotation (R = Rz(psi) Ry(theta) Rx(phi), body to global axes).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/trace.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "qob/workspace.h"
#include "sysfil/articulated_readers.h"
#include "sysfil/post_read_checks.h"

namespace vork {

namespace {

constexpr int32_t kBodyNames = 1;
constexpr int32_t kMemberTexts = 25;
constexpr int32_t kMasterNames = 26;
constexpr int32_t kNameColumns = 8;
// Below this cosine of the pitch the roll and yaw axes coincide: the roll is taken as 0 and the
// whole turn about the vertical goes into the yaw.
constexpr double kGimbalCosine = 1.0e-6;

// An 8-character name as one key.
uint64_t name_key(const char (&name)[kNameColumns]) {
  uint64_t k = 0;
  std::memcpy(&k, name, sizeof k);
  return k;
}

// The names of member `row` of the table: its own (namespace 25) and its master's (26).
bool member_names(const MemberTable<int32_t>& t, int32_t row, char (&own)[kNameColumns],
                  char (&master)[kNameColumns], int32_t& status) {
  NS_GET_ID(t(row, kMemberName), FStr(own, kNameColumns), kMemberTexts, status);
  if (status == 0) NS_GET_ID(t(row, kMemberMaster), FStr(master, kNameColumns), kMasterNames, status);
  return status == 0;
}

void error_message(const char* text, int32_t lpu) {
  fio::write_record(lpu, "");
  fio::write_record(lpu, std::string(" ") + text);
}

// The members of the tree from `root`, depth first (a member, then each of its members in table
// order with their own members below them), appended to `order`. Member m's members are
// children[start[m] .. start[m + 1] - 1]; next[m] is the next of them to visit. An explicit stack
// keeps the walk free of the depth of a chain.
void WALK_ARTICULATED_TREE(int32_t root, const std::vector<int32_t>& start,
                           const std::vector<int32_t>& children, std::vector<int32_t>& next,
                           std::vector<char>& placed, std::vector<int32_t>& order,
                           std::vector<int32_t>& stack) {
  stack.clear();
  placed[root] = 1;
  order.push_back(root);
  stack.push_back(root);
  while (!stack.empty()) {
    const int32_t m = stack.back();
    if (next[m] == start[m + 1]) {
      stack.pop_back();
      continue;
    }
    const int32_t child = children[next[m]++];
    if (placed[child]) continue;
    placed[child] = 1;
    order.push_back(child);
    stack.push_back(child);
  }
}

// Euler angles (phi, theta, psi) of the rotation T (column by column).
void rotation_angles(const double* t, float* angles) {
  auto at = [&](int i, int j) { return t[3 * (j - 1) + (i - 1)]; };
  const double theta = -std::asin(std::clamp(at(3, 1), -1.0, 1.0));
  double phi = 0.0, psi = 0.0;
  if (std::cos(theta) > kGimbalCosine) {
    phi = std::atan2(at(3, 2), at(3, 3));
    psi = std::atan2(at(2, 1), at(1, 1));
  } else {
    psi = std::atan2(-at(1, 2), at(2, 2));
  }
  angles[0] = static_cast<float>(phi);
  angles[1] = static_cast<float>(theta);
  angles[2] = static_cast<float>(psi);
}

// The body number of the name with index `index` in namespace `ns`: 0 with IERR set when it
// names no body.
int32_t body_of(int32_t index, int32_t ns, int32_t& ierr) {
  char name[kNameColumns];
  int32_t status = 0;
  NS_GET_ID(index, FStr(name, kNameColumns), ns, status);
  if (status != 0) {
    ierr = status;
    return 0;
  }
  const int32_t ib = NS_FIND_ID(FCStr(name, kNameColumns), kBodyNames);
  if (ib > 0) return ib;
  ierr = ib < 0 ? ib : -1;
  return 0;
}

}  // namespace

void SORTAS(int32_t* member_table, int32_t nas, int32_t lpu, int32_t& ierr) {
  if (nas <= 0) return;
  const MemberTable<int32_t> t(member_table, nas);
  std::vector<uint64_t> masters(nas + 1);
  std::unordered_map<uint64_t, int32_t> by_name;  // own name -> first member of that name
  by_name.reserve(static_cast<std::size_t>(nas));
  for (int32_t i = 1; i <= nas; ++i) {
    char own[kNameColumns], master[kNameColumns];
    int32_t status = 0;
    if (!member_names(t, i, own, master, status)) {
      ierr = status;
      TRACE_ERROR_RETURN("SORTAS", 500, lpu, ierr);
      return;
    }
    by_name.emplace(name_key(own), i);
    masters[i] = name_key(master);
  }
  // Each member's master among the members (0: a root), and the members of each master in
  // table order.
  std::vector<int32_t> parent(nas + 1, 0), start(nas + 2, 0), children(nas, 0);
  for (int32_t i = 1; i <= nas; ++i) {
    const auto it = by_name.find(masters[i]);
    if (it == by_name.end()) continue;
    parent[i] = it->second;
    ++start[parent[i] + 1];
  }
  for (int32_t m = 1; m <= nas; ++m) start[m + 1] += start[m];
  std::vector<int32_t> next(start.begin(), start.end());
  for (int32_t i = 1; i <= nas; ++i)
    if (parent[i] > 0) children[next[parent[i]]++] = i;
  std::copy(start.begin(), start.end(), next.begin());

  std::vector<char> placed(nas + 1, 0);
  std::vector<int32_t> order, stack;
  order.reserve(nas);
  for (int32_t i = 1; i <= nas; ++i) {
    if (parent[i] != 0) continue;
    char name[kNameColumns];
    std::memcpy(name, &masters[i], sizeof name);
    const int32_t ib = NS_FIND_ID(FCStr(name, kNameColumns), kBodyNames);
    if (ib < 0) {
      ierr = ib;
      TRACE_ERROR_RETURN("SORTAS", 500, lpu, ierr);
      return;
    }
    if (ib == 0) {
      error_message("*** ERROR, MAIN MASTER DOES NOT EXIST", lpu);
      --ierr;
      TRACE_ERROR_RETURN("SORTAS", 8200, lpu, ierr);
      return;
    }
    WALK_ARTICULATED_TREE(i, start, children, next, placed, order, stack);
  }
  if (static_cast<int32_t>(order.size()) != nas) {
    error_message("*** ERROR, ARTICULATED STRUCTURE HAS CLOSED LOOPS", lpu);
    --ierr;
    TRACE_ERROR_RETURN("SORTAS", 8400, lpu, ierr);
    return;
  }
  std::vector<int32_t> copy(member_table, member_table + int64_t{kMemberColumns} * nas);
  const MemberTable<const int32_t> old(copy.data(), nas);
  for (int32_t r = 1; r <= nas; ++r)
    for (int32_t c = 1; c <= kMemberColumns; ++c)
      t(r, static_cast<MemberColumn>(c)) = old(order[r - 1], static_cast<MemberColumn>(c));
}

void INI_AR(const int32_t* member_table, const float* member_reals, int32_t nas,
            int32_t real_words, float* location, int32_t lpu, int32_t& ierr) {
  const MemberTable<const int32_t> t(member_table, nas);
  for (int32_t i = 1; i <= nas; ++i) {
    const int32_t p = t(i, kMemberRealStart);
    if (p < 1 || int64_t{p} + kMemberFixedReals - 1 > real_words) {
      ierr = -1;
      TRACE_ERROR_RETURN("INI_AR", 50, lpu, ierr);
      return;
    }
    const float* block = member_reals + (p - 1);
    const float* local_point = block + (kMemberLocalPoint - 1);
    float master_point[3];
    std::copy_n(block + (kMemberMasterPoint - 1), 3, master_point);
    const float q = block[kMemberPosini - 1];
    double joint_angles[3] = {0.0, 0.0, 0.0};
    const int32_t mode = t(i, kMemberMode);
    if (mode >= kSlideX && mode <= kSlideZ) master_point[mode - kSlideX] += q;
    if (mode >= kHingeX && mode <= kHingeZ) joint_angles[mode - kHingeX] = q;
    double rj[9], rm[9];
    ROT_MATRIX_FROM_ANGLES_D(joint_angles, rj);
    float rjs[9], rms[9], turned[3], r[3], moved[3];
    std::copy_n(rj, 9, rjs);
    MULT_MAT3_VEC3(rjs, local_point, turned);
    for (int k = 0; k < 3; ++k) r[k] = master_point[k] - turned[k];

    const int32_t master = body_of(t(i, kMemberMaster), kMasterNames, ierr);
    if (master == 0) {
      TRACE_ERROR_RETURN("INI_AR", 100, lpu, ierr);
      return;
    }
    const float* at = location + int64_t{kBodyLocationWords} * (master - 1);
    const double master_angles[3] = {at[3], at[4], at[5]};
    ROT_MATRIX_FROM_ANGLES_D(master_angles, rm);
    std::copy_n(rm, 9, rms);
    MULT_MAT3_VEC3(rms, r, moved);
    float placed[6];
    for (int k = 0; k < 3; ++k) placed[k] = at[k] + moved[k];
    double rot[9];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k) s += rm[3 * k + a] * rj[3 * b + k];
        rot[3 * b + a] = s;
      }
    rotation_angles(rot, placed + 3);

    const int32_t own = body_of(t(i, kMemberName), kMemberTexts, ierr);
    if (own == 0) {
      TRACE_ERROR_RETURN("INI_AR", 200, lpu, ierr);
      return;
    }
    std::copy_n(placed, 6, location + int64_t{kBodyLocationWords} * (own - 1));
  }
}

// The forms the reading driver calls, on the arrays of the system read.
void SORTAS(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  status = 0;
  const ArraySlots<const int32_t> slots(ipdms);
  const KeyData<const int32_t> key(&iw(iwa, slots[kKeyArray]));
  SORTAS(&iw(iwa, slots[kMemberArray]), key[kMemberCount], lpu, status);
}

void INI_AR(int32_t* iwa, const int32_t* ipdms, int32_t lpu, int32_t& status) {
  status = 0;
  const ArraySlots<const int32_t> slots(ipdms);
  const KeyData<const int32_t> key(&iw(iwa, slots[kKeyArray]));
  INI_AR(&iw(iwa, slots[kMemberArray]), &rw(iwa, slots[kMemberReals]), key[kMemberCount],
         key[kMemberRealWords], &rw(iwa, slots[kPosini]), lpu, status);
}

}  // namespace vork
