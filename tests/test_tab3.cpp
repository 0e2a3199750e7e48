// Table 3 with temporaries kept as numbers: every way of reading a name gives "T" and the
// number, the counting writer gives the plain form's names, and a table made anew from a
// position drops what an earlier pass left there.
#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "lexer/tab3.h"

namespace {

std::string plainname(std::int32_t number) {
    return "T" + std::to_string(number);
}

std::string countedname(TempNames& names, std::int32_t number) {
    char text[16];
    return std::string(text, names.put(text, number));
}

}  // namespace

TEST(Tab3, EveryReadOfATemporaryGivesItsName) {
    for (std::int32_t n : {0, 7, 9, 10, 99, 100, 12345, 999999, 1000000, INT_MAX}) {
        Tab3 t;
        t.putnamed(0, "a");
        t.puttemp(1, n);
        const std::string name = plainname(n);
        EXPECT_TRUE(t.istemp(1));
        EXPECT_EQ(t.tempnumber(1), n);
        EXPECT_EQ(t.text(1), name);
        EXPECT_EQ(t.namesize(1), name.size());
        char out[Tab3::kTempName];
        EXPECT_EQ(std::string(out, t.putname(out, 1)), name);
        EXPECT_EQ(t[1].name, name);
        EXPECT_EQ(t[1].value, 0);
        EXPECT_EQ(t[1].isfunc, 0);
        EXPECT_EQ(t[0].name, "a");
        EXPECT_EQ(t.text(0), "a");
    }
}

TEST(Tab3, EntriesReadWholeInOrderAndStayWhileTheTableIsUnchanged) {
    Tab3 t;
    const std::string longname(40, 'q');  // beyond a name held in place
    t.putnamed(0, "x");
    t.puttemp(1, 0);
    t.putnamed(2, longname);
    t.puttemp(3, 1);
    std::vector<std::string> names;
    for (const idd& e : t) names.push_back(std::string(e.name.view()));
    EXPECT_EQ(names, (std::vector<std::string>{"x", "T0", longname, "T1"}));
    const idd& kept = t[3];
    const std::string_view view = kept.name;
    EXPECT_EQ(&t[3], &kept);  // made once, read again
    EXPECT_EQ(view, "T1");
    const std::vector<idd> copied(t.begin() + 1, t.end());
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[0].name, "T0");
    EXPECT_EQ(copied[2].name, "T1");
    // A change makes the entries read anew: a temporary over a leftover named one and the other
    // way round.
    t.puttemp(2, 5);
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].name, "T5");
    t.putnamed(1, "y");
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].name, "y");
    EXPECT_EQ(t.nameds().size(), 2u);  // x and y; the long name went with its position
}

TEST(Tab3, IsfuncOfNamedAndOfTemporaryEntries) {
    Tab3 t;
    t.putnamed(0, "f");
    t.puttemp(1, 0);
    t.puttemp(2, 1);
    t.setisfunc(0, 1);
    t.setisfunc(2, 1);  // only a malformed text names a temporary as a function
    EXPECT_EQ(t.isfunc(0), 1);
    EXPECT_EQ(t.isfunc(1), 0);
    EXPECT_EQ(t.isfunc(2), 1);
    EXPECT_EQ(t[2].isfunc, 1);
    EXPECT_EQ(t[2].name, "T1");
    t.setisfunc(2, 0);
    EXPECT_EQ(t[2].isfunc, 0);
    t.setisfunc(2, 1);
    t.puttemp(2, 1);  // made anew: a new temporary's isfunc is 0
    EXPECT_EQ(t.isfunc(2), 0);
    EXPECT_EQ(t.isfunc(0), 1);
}

TEST(Tab3, SameNameAcrossTemporariesAndNamedEntries) {
    Tab3 t;
    t.puttemp(0, 1);      // T1
    t.putnamed(1, "T1");  // an entry made from its name
    t.puttemp(2, 11);     // T11
    t.putnamed(3, "T11");
    t.puttemp(4, 1);
    t.putnamed(5, "a");
    struct Case {
        std::size_t a, b;
        bool same;
    };
    for (const Case& c : {Case{0, 1, true}, Case{1, 0, true}, Case{0, 2, false}, Case{2, 3, true},
                          Case{1, 3, false}, Case{0, 4, true}, Case{4, 5, false}, Case{5, 5, true},
                          Case{3, 0, false}})
        EXPECT_EQ(t.samename(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(Tab3, CopiesAndMovesKeepTheEntries) {
    Tab3 t;
    t.putnamed(0, "a");
    t.puttemp(1, 3);
    EXPECT_EQ(t[1].name, "T3");  // entries made, then copied and moved
    Tab3 copy = t;
    Tab3 moved = std::move(t);
    for (const Tab3* x : {&copy, &moved}) {
        ASSERT_EQ(x->size(), 2u);
        EXPECT_EQ((*x)[0].name, "a");
        EXPECT_EQ((*x)[1].name, "T3");
    }
    copy.cut(1);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(moved.size(), 2u);
}

// Readers on several threads at once (a page's writers) read one made set of entries.
TEST(Tab3, ReadersAtOnceReadTheSameEntries) {
    Tab3 t;
    for (std::int32_t i = 0; i < 20'000; ++i) {
        if (i % 7 == 0)
            t.putnamed(static_cast<std::size_t>(i), "v" + std::to_string(i));
        else
            t.puttemp(static_cast<std::size_t>(i), i);
    }
    auto read = [&t] {
        std::vector<const idd*> seen;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const idd& e = t[i];
            if (e.name != (i % 7 == 0 ? "v" : "T") + std::to_string(i))
                return std::vector<const idd*>();
            seen.push_back(&e);
        }
        return seen;
    };
    std::vector<std::future<std::vector<const idd*>>> readers;
    for (int k = 0; k < 4; ++k) readers.push_back(std::async(std::launch::async, read));
    const std::vector<const idd*> first = readers[0].get();
    ASSERT_EQ(first.size(), t.size());
    for (std::size_t k = 1; k < readers.size(); ++k) EXPECT_EQ(readers[k].get(), first);
}

// The counting writer against the plain form, in the orders the writers meet temporaries: one
// after another across every carry, again and again, far apart, and at random.
TEST(TempNames, CountedNamesAreThePlainOnes) {
    std::vector<std::vector<std::int32_t>> orders;
    std::vector<std::int32_t> up;
    for (std::int32_t n = 0; n <= 100'100; ++n) up.push_back(n);
    orders.push_back(up);
    orders.push_back({5, 5, 6, 6, 5, 7, 9, 10, 11, 99, 100, 101, 999, 1000, 998, 999, 1000});
    orders.push_back({INT_MAX - 2, INT_MAX - 1, INT_MAX, 0, 1, 256, 257, 512, 1, 0});
    std::mt19937 rng(7);
    std::vector<std::int32_t> random;
    for (int i = 0; i < 20'000; ++i) {
        const std::int32_t base = static_cast<std::int32_t>(rng() % 2000);
        random.push_back(rng() % 3 ? base : base * 1000 + static_cast<std::int32_t>(rng() % 3));
    }
    orders.push_back(random);
    for (const auto& order : orders) {
        TempNames names;
        for (std::int32_t n : order) ASSERT_EQ(countedname(names, n), plainname(n)) << n;
    }
}
