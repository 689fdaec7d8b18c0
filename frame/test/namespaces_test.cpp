// The namespace store: identifiers, attributes, growth, the saved array and its checks.
#include "frame/namespaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testing.h"

namespace vork {
namespace {

class Namespaces : public ::testing::Test {
 protected:
  void SetUp() override {
    NS_INIT(3, ierr);
    ASSERT_EQ(ierr, 0);
  }
  std::vector<int32_t> save() {
    int32_t n = 0;
    NS_STORAGE_SIZE(n, ierr);
    std::vector<int32_t> a(static_cast<std::size_t>(n), -7);
    NS_SAVE(a.data(), ierr);
    return a;
  }
  testing::ScopedRuntime r;
  int32_t ierr = 0;
};

TEST_F(Namespaces, IdentifiersAreCutToTheirWordsAndComparedExactly) {
  int32_t i = 0;
  NS_CREATE(1, 1, 2, 0, ierr);
  NS_ADD_ID("LINE1", i, 1, ierr);
  EXPECT_EQ(i, 1);
  NS_ADD_ID("LINE1", i, 1, ierr);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(NS_FIND_ID("LINE1", 1), 1);
  NS_ADD_ID("MOORLINE1", i, 1, ierr);
  EXPECT_EQ(NS_FIND_ID("MOORLINE", 1), 3);
  EXPECT_EQ(NS_FIND_ID("MOORLINE2", 1), 3);
  EXPECT_EQ(NS_FIND_ID("moorline", 1), 0);
  NS_ADD_ID("BUOY", i, 1, ierr);
  EXPECT_EQ(NS_FIND_ID("BUOY    ", 1), 4);
  EXPECT_TRUE(NS_HAS_ID("BUOY", 1));
  EXPECT_FALSE(NS_HAS_ID("BUOX", 1));
  char t4[4], t20[20];
  NS_GET_ID(3, FStr(t4, 4), 1, ierr);
  EXPECT_EQ(std::string(t4, 4), "MOOR");
  NS_GET_ID(3, FStr(t20, 20), 1, ierr);
  EXPECT_EQ(std::string(t20, 20), "MOORLINE            ");
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(NS_ID_EXISTS_AT(4, 1));
  EXPECT_FALSE(NS_ID_EXISTS_AT(5, 1));
}

TEST_F(Namespaces, StatusCodes) {
  int32_t i = 0, v = 0;
  EXPECT_EQ(NS_COUNT(0), 0);
  EXPECT_EQ(NS_COUNT(4), 0);
  EXPECT_EQ(NS_FIND_ID("A", 4), -10);
  EXPECT_EQ(NS_FIND_ID("A", 2), -11);
  struct Case { int32_t k, cap, nwchid, nint, st; };
  for (Case c : {Case{1, 0, 2, 0, -13}, {1, 1, 0, 0, -12}, {1, 1, 2, -1, -12}, {1, 1, 65, 0, -12},
                 {0, 1, 2, 0, -10}, {4, 1, 2, 0, -10}}) {
    NS_CREATE(c.k, c.cap, c.nwchid, c.nint, ierr);
    EXPECT_EQ(ierr, c.st) << c.cap << " " << c.nwchid << " " << c.nint;
  }
  NS_CREATE(1, 1, 2, 0, ierr);
  EXPECT_EQ(ierr, 0);
  NS_CREATE(1, 1, 2, 0, ierr);
  EXPECT_EQ(ierr, -11);
  NS_ADD_ID("X", i, 1, ierr);
  for (int32_t j : {0, 1, 2}) {
    NS_SET_INT(5, j, 1, 1, ierr);
    EXPECT_EQ(ierr, -20);
  }
  NS_GET_INT(v, 1, 2, 1, ierr);
  EXPECT_EQ(ierr, -20);
  char t[8] = {'q', 'q', 'q', 'q', 'q', 'q', 'q', 'q'};
  NS_GET_ID(1, FStr(t, 8), 4, ierr);  // -10: the text is left as it was
  EXPECT_EQ(ierr, -10);
  EXPECT_EQ(t[0], 'q');
  NS_GET_ID(1, FStr(t, 8), 2, ierr);  // -11: blanked
  EXPECT_EQ(ierr, -11);
  EXPECT_EQ(std::string(t, 8), "        ");
  NS_INIT(2, ierr);
  EXPECT_EQ(ierr, -1);
  NS_FREE_ALL();
  NS_ADD_ID("X", i, 1, ierr);
  EXPECT_EQ(ierr, -1);
  NS_STORAGE_SIZE(i, ierr);
  EXPECT_EQ(ierr, -1);
}

// Every limit of NS_CREATE and of the indices, on both of its sides: namespace numbers 1 and
// N (3 here) but not 0 and N + 1, capacity 1 but not 0, 1 to 64 words of text but not 0 or 65,
// 0 attributes but not -1; identifiers 1 to # id and attributes 1 to nint.
TEST_F(Namespaces, EveryLimitOnBothSides) {
  struct Case {
    int32_t k, cap, nwchid, nint, status;
  };
  for (const Case c : {Case{1, 1, 1, 0, 0},
                       {3, 1, 64, 0, 0},
                       {0, 1, 1, 0, -10},
                       {4, 1, 1, 0, -10},
                       {2, 0, 1, 0, -13},
                       {2, 1, 0, 0, -12},
                       {2, 1, 65, 0, -12},
                       {2, 1, 1, -1, -12}}) {
    NS_CREATE(c.k, c.cap, c.nwchid, c.nint, ierr);
    EXPECT_EQ(ierr, c.status) << c.k << " " << c.cap << " " << c.nwchid << " " << c.nint;
  }
  // A 64-word text keeps all its 256 characters.
  const std::string longest(255, 'a');
  int32_t i = 0;
  NS_ADD_ID(longest + "z", i, 3, ierr);
  ASSERT_EQ(ierr, 0);
  std::string text(256, ' ');
  NS_GET_ID(1, FStr(text), 3, ierr);
  EXPECT_EQ(text, longest + "z");
  // Namespace 2 with two identifiers of two attributes each.
  NS_CREATE(2, 1, 1, 2, ierr);
  NS_ADD_ID("A", i, 2, ierr);
  NS_ADD_ID("B", i, 2, ierr);
  ASSERT_EQ(ierr, 0);
  struct Index {
    int32_t j, i, status;
  };
  for (const Index x :
       {Index{1, 1, 0}, {2, 2, 0}, {0, 1, -20}, {3, 1, -20}, {1, 0, -20}, {1, 3, -20}}) {
    NS_SET_INT(7, x.j, x.i, 2, ierr);
    EXPECT_EQ(ierr, x.status) << x.j << " " << x.i;
    int32_t v = -1;
    NS_GET_INT(v, x.j, x.i, 2, ierr);
    EXPECT_EQ(ierr, x.status) << x.j << " " << x.i;
    EXPECT_EQ(v, x.status == 0 ? 7 : -1);
  }
  for (const Index x : {Index{0, 1, 0}, {0, 2, 0}, {0, 0, -20}, {0, 3, -20}}) {
    char t[4];
    NS_GET_ID(x.i, FStr(t, 4), 2, ierr);
    EXPECT_EQ(ierr, x.status) << x.i;
    EXPECT_EQ(NS_ID_EXISTS_AT(x.i, 2), x.status == 0);
  }
}

TEST_F(Namespaces, GrowthAndAttributes) {
  NS_CREATE(2, 1, 1, 2, ierr);
  for (int32_t k = 1; k <= 5; ++k) {
    int32_t i = 0;
    NS_ADD_ID("ID" + std::to_string(k), i, 2, ierr);
    NS_SET_INT(10 * k, 1, i, 2, ierr);
    NS_SET_INT(-k, 2, i, 2, ierr);
  }
  EXPECT_EQ(rt().state<NamespaceState>().desc[1].capacity, 7);
  for (int32_t k = 1; k <= 5; ++k) {
    int32_t a = 0, b = 0;
    NS_GET_INT(a, 1, k, 2, ierr);
    NS_GET_INT(b, 2, k, 2, ierr);
    EXPECT_EQ(a, 10 * k);
    EXPECT_EQ(b, -k);
  }
  EXPECT_EQ(NS_COUNT(2), 5);
  ierr = 7;
  NS_FREE(2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(NS_COUNT(2), 0);
  // A namespace that is not created, or a number outside 1..N: nothing, IERR as it was.
  for (int32_t k : {2, 0, 9}) {
    ierr = 7;
    NS_FREE(k, ierr);
    EXPECT_EQ(ierr, 7) << k;
  }
  int32_t i;
  NS_ADD_ID("Z", i, 2, ierr);
  EXPECT_EQ(ierr, -11);
}

TEST_F(Namespaces, SavedArrayLayoutAndRoundTrip) {
  // Two namespaces, the first with nwchid 2, nint 1 and three identifiers, the second not
  // created: 4 x 2 + 4 + 3 x 3 = 21 words.
  NS_FREE_ALL();
  NS_INIT(2, ierr);
  NS_CREATE(1, 1, 2, 1, ierr);
  int32_t i = 0;
  for (const char* t : {"BODY1", "BODY2", "TOWER"}) {
    NS_ADD_ID(std::string_view(t), i, 1, ierr);
    NS_SET_INT(100 + i, 1, i, 1, ierr);
  }
  std::vector<int32_t> a = save();
  ASSERT_EQ(a.size(), 21u);
  EXPECT_EQ(a[0], 123456789);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[2], 4);  // capacity after growth 1 -> 2 -> 4
  EXPECT_EQ(a[3], 2);
  EXPECT_EQ(a[4], 3);
  EXPECT_EQ(a[5], 1);
  for (int k = 6; k < 10; ++k) EXPECT_EQ(a[k], 0);
  EXPECT_EQ(a[10], 'B' | 'O' << 8 | 'D' << 16 | 'Y' << 24);
  EXPECT_EQ(a[11], '1' | ' ' << 8 | ' ' << 16 | ' ' << 24);
  EXPECT_EQ(a[12], 101);
  EXPECT_EQ(a[19], 20);
  EXPECT_EQ(a[20], 123456789);
  NS_FREE_ALL();
  NS_LOAD(a.data(), 21, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(NS_FIND_ID("TOWER", 1), 3);
  int32_t v = 0;
  NS_GET_INT(v, 1, 2, 1, ierr);
  EXPECT_EQ(v, 102);
  NS_LOAD(a.data(), 21, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(Namespaces, EmptyCreatedNamespaceComesBackNotCreated) {
  NS_CREATE(1, 5, 8, 1, ierr);
  std::vector<int32_t> a = save();
  NS_FREE_ALL();
  NS_LOAD(a.data(), static_cast<int32_t>(a.size()), ierr);
  ASSERT_EQ(ierr, 0);
  int32_t i = 0;
  NS_ADD_ID("A", i, 1, ierr);
  EXPECT_EQ(ierr, -11);
  // Its saved descriptor comes back with the capacity set to its count of 0.
  const std::vector<int32_t> b = save();
  ASSERT_EQ(b.size(), a.size());
  EXPECT_EQ(std::vector<int32_t>(b.begin() + 2, b.begin() + 6),
            (std::vector<int32_t>{0, 8, 0, 1}));
}

TEST_F(Namespaces, DamagedSavedArraysAreRefused) {
  NS_CREATE(1, 1, 2, 1, ierr);
  int32_t i;
  NS_ADD_ID("AB", i, 1, ierr);
  NS_ADD_ID("CD", i, 1, ierr);
  const std::vector<int32_t> good = save();  // 4 x 3 + 4 + 2 x 3 = 22 words
  ASSERT_EQ(good.size(), 22u);
  NS_FREE_ALL();
  struct Case {
    const char* what;
    int index;  // -1: cut the array short by `value` words
    int32_t value;
  };
  const Case cases[] = {
      {"first marker", 0, 1},         {"huge N", 1, 1 << 30},        {"negative N", 1, -1},
      {"huge count", 4, 1 << 30},     {"negative count", 4, -2},     {"nwchid 0", 3, 0},
      {"nwchid 65", 3, 65},           {"negative nint", 5, -1},      {"count above capacity", 2, 1},
      {"position word", 20, 20},      {"closing marker", 21, 0},     {"cut short", -1, 3},
      {"cut to two words", -1, 20},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> a = good;
    int32_t len = static_cast<int32_t>(a.size());
    if (c.index >= 0)
      a[static_cast<std::size_t>(c.index)] = c.value;
    else
      len -= c.value;
    std::vector<int32_t> exact(a.begin(), a.begin() + len);  // exactly sized for the sanitizer
    NS_LOAD(exact.data(), len, ierr);
    EXPECT_EQ(ierr, -30) << c.what;
    EXPECT_EQ(NS_COUNT(1), 0) << c.what;
  }
  // Nothing stays behind: a new store can be made.
  NS_INIT(1, ierr);
  EXPECT_EQ(ierr, 0);
}

// The look-up answers as a scan of the namespace would: the first occurrence of a text, 0 for
// a text it does not hold, across adds with repeats, growth, freeing and re-creating, and a
// store rebuilt from its saved array.
TEST_F(Namespaces, LookUpAgreesWithAScan) {
  std::vector<std::string> held;  // namespace 2, in order
  auto scan = [&](const std::string& t) {
    for (std::size_t i = 0; i < held.size(); ++i)
      if (held[i] == t) return static_cast<int32_t>(i + 1);
    return 0;
  };
  auto name = [](int v) { return "ID" + std::to_string(v); };
  NS_CREATE(2, 1, 2, 1, ierr);
  ASSERT_EQ(ierr, 0);
  uint32_t x = 12345;
  for (int step = 0; step < 3000; ++step) {
    x = x * 1103515245u + 12345u;
    const int v = static_cast<int>((x >> 8) % 500);
    if (step == 1500) {
      const std::vector<int32_t> a = save();
      NS_FREE_ALL();
      NS_LOAD(a.data(), static_cast<int32_t>(a.size()), ierr);
      ASSERT_EQ(ierr, 0);
    }
    if (step == 2500) {
      NS_FREE(2, ierr);
      NS_CREATE(2, 4, 2, 1, ierr);
      held.clear();
    }
    if ((x >> 20) % 3 == 0) {
      int32_t index = 0;
      NS_ADD_ID(name(v), index, 2, ierr);
      held.push_back(name(v));
      ASSERT_EQ(index, static_cast<int32_t>(held.size()));
    } else {
      ASSERT_EQ(NS_FIND_ID(name(v), 2), scan(name(v))) << "step " << step;
      ASSERT_EQ(NS_HAS_ID(name(v), 2), scan(name(v)) > 0);
    }
  }
  // Texts that differ only beyond the identifier's words are the same identifier.
  EXPECT_EQ(NS_FIND_ID("ID1     and more", 2), scan("ID1"));
}

TEST_F(Namespaces, PrintLayout) {
  NS_FREE_ALL();
  NS_INIT(2, ierr);
  NS_CREATE(2, 1, 2, 2, ierr);
  int32_t i;
  NS_ADD_ID("HULL", i, 2, ierr);
  NS_SET_INT(3, 1, i, 2, ierr);
  NS_SET_INT(-4, 2, i, 2, ierr);
  NS_PRINT(6, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string hy = " " + std::string(55, '-') + "\n";
  EXPECT_EQ(rt().captured(),
            "\n\n    N A M E S P A C E  C O N T E N T S\n\n"
            " Number of namespaces:             2\n"
            " Number of words for storage:     16\n"
            "\n" + hy + " - Namespace:     1" + std::string(36, ' ') + "-\n" + hy + "\n"
            "  nwchid    :     0\n  nint      :     0\n  # id      :     0\n  max # id  :     0\n"
            "\n"
            "\n" + hy + " - Namespace:     2" + std::string(36, ' ') + "-\n" + hy + "\n"
            "  nwchid    :     2\n  nint      :     2\n  # id      :     1\n  max # id  :     1\n"
            "\n"
            "  id  1     : 'HULL'     3    -4\n");
  NS_PRINT(77, ierr);  // unit not connected
  EXPECT_EQ(ierr, -40);
}

}  // namespace
}  // namespace vork
