/*
 * Builds the catalogue of characters, boards, hats and tricks and checks it in three steps: its
 * contents, the first unlock check, and a check after the unlocked lists have been edited. The
 * tests start from Fresh, so Init has filled the tables and DoUnlockCheck has set the unlock flags
 * and the locked lists before anything is read. The unlocked lists of names are the input of that
 * check; the flags on the entries and the locked lists are its output. A test that edits an
 * unlocked list must therefore call DoUnlockCheck again before reading either.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "progress/AllUnlockableElements.h"

namespace {

AllUnlockableElements Fresh() {
    AllUnlockableElements catalogue;
    catalogue.Init();
    catalogue.DoUnlockCheck();
    return catalogue;
}

// Looks an entry up by name in one of the four tables. Tricks keep their name in another field
// than the other items, so the field is chosen at compile time and the branch for the other type
// isn't instantiated. The result refers into the list passed in, so the catalogue must outlive it.
template <class T>
const T& Find(const std::vector<T>& list, const std::string& name) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& e) {
        if constexpr (std::is_same_v<T, AllUnlockableElements::Trick>) {
            return e._trickName == name;
        } else {
            return e._itemPathName == name;
        }
    });
    EXPECT_NE(it, list.end()) << name;
    return *it;
}

// Proves that the positions are exactly 1 to n in some order: n distinct integers whose smallest
// is 1 and largest is n leave no gap. For the 21 characters that means 1 to 21. The list must not
// be empty, since the first and last elements of the set are read.
template <class T>
void ExpectPositionsArePlaces(const std::vector<T>& list, const char* what) {
    std::set<std::int32_t> positions;
    for (const T& entry : list) {
        positions.insert(entry._position);
        EXPECT_EQ(entry._itemRarity, 0.5f) << what;
    }
    EXPECT_EQ(positions.size(), list.size()) << what;
    EXPECT_EQ(*positions.begin(), 1) << what;
    EXPECT_EQ(*positions.rbegin(), static_cast<std::int32_t>(list.size())) << what;
}

}  // namespace

TEST(AllUnlockableElements, CatalogueHasEveryEntryInItsPlace) {
    const AllUnlockableElements c = Fresh();
    // These sizes are asserted, not just expected, because the checks below read the front, the
    // back and the set's ends, which need entries to exist.
    ASSERT_EQ(c._listOfCharacters.size(), 21u);
    ASSERT_EQ(c._listOfSkates.size(), 33u);
    ASSERT_EQ(c._listOfHats.size(), 35u);
    ASSERT_EQ(c._listOfTricks.size(), 25u);
    ExpectPositionsArePlaces(c._listOfCharacters, "characters");
    ExpectPositionsArePlaces(c._listOfSkates, "boards");
    ExpectPositionsArePlaces(c._listOfHats, "hats");
    ExpectPositionsArePlaces(c._listOfTricks, "tricks");

    // Build order is kept: the first and last entries of each table.
    EXPECT_EQ(c._listOfCharacters.front()._itemPathName, "Hollis");
    EXPECT_EQ(c._listOfCharacters.back()._itemPathName, "Coach");
    EXPECT_EQ(c._listOfSkates.front()._itemPathName, "silver_surf");
    EXPECT_EQ(c._listOfHats.back()._itemPathName, "christmas_hat");
    EXPECT_EQ(c._listOfTricks.front()._trickName, "PopShoveIt");
    EXPECT_EQ(c._listOfTricks.back()._trickName, "Salto");

    // Position and build order are separate: Hollis is built first, yet Rufus has position 1 and
    // Nessa 2. The path and the key can differ as well, as with "skate_yellow" and "GoldenSkate".
    // The list member is a reference, so the rows read the catalogue itself.
    struct Item {
        const std::vector<AllUnlockableElements::ItemUnlockable>& list;
        const char* path;
        const char* key;
        std::int32_t price, position;
    } items[] = {
        {c._listOfCharacters, "Nessa", "Nessa", 0, 2},
        {c._listOfCharacters, "Rufus", "Rufus", 2000, 1},
        {c._listOfCharacters, "DarkRufus", "DarkRufus", 1000, 18},
        {c._listOfSkates, "hotDog", "HotDog", 250, 22},
        {c._listOfSkates, "skate_yellow", "GoldenSkate", 1000, 11},
        {c._listOfSkates, "branchSkate", "Treeboard", 25, 6},
        {c._listOfSkates, "skate", "ClassicSkate", 2000, 1},
        {c._listOfHats, "Dorian_hat", "DorianHelmet", 50, 29},
        {c._listOfHats, "No_hat", "NoHat", 2000, 1},
        {c._listOfHats, "christmas_hat", "ChristmasHat", 0, 35},
    };
    for (const Item& item : items) {
        const auto& entry = Find(item.list, item.path);
        EXPECT_EQ(entry._itemName, item.key) << item.path;
        EXPECT_EQ(entry._itemPrice, item.price) << item.path;
        EXPECT_EQ(entry._position, item.position) << item.path;
    }

    const auto& superman = Find(c._listOfTricks, "Superman");
    EXPECT_EQ(superman._characterTrick, "1");
    EXPECT_EQ(superman._skateTrick, "5");
    EXPECT_TRUE(superman._loops);
    EXPECT_EQ(superman._itemPrice, 200);
    EXPECT_EQ(superman._position, 13);
    const auto& chill = Find(c._listOfTricks, "Chill");
    EXPECT_EQ(chill._characterTrick, "10");
    EXPECT_EQ(Find(c._listOfTricks, "SkatyBird")._itemPrice, 500);
    EXPECT_FALSE(Find(c._listOfTricks, "Salto")._loops);

    // Four tricks share the character's animation and differ by the board's.
    std::vector<std::string> twelve;
    // A set drops repeats, so a size of 4 for four tricks shows that no two of them share a board
    // animation.
    std::set<std::string> boards;
    for (const auto& t : c._listOfTricks) {
        if (t._characterTrick == "12") {
            twelve.push_back(t._trickName);
            boards.insert(t._skateTrick);
        }
    }
    EXPECT_EQ(twelve, (std::vector<std::string>{"PopShoveIt", "FreakOllie", "360Flip", "Kickflip"}));
    EXPECT_EQ(boards.size(), 4u);
}

TEST(AllUnlockableElements, FreshCatalogueUnlocksTheDefaultsOnly) {
    const AllUnlockableElements c = Fresh();
    EXPECT_EQ(c._unlockedCharacters, std::vector<std::string>{"Rufus"});
    EXPECT_EQ(c._unlockedSkates, std::vector<std::string>{"skate"});
    EXPECT_EQ(c._unlockedHats, std::vector<std::string>{"No_hat"});
    EXPECT_EQ(c._unlockedTricks, (std::vector<std::string>{"Kickflip", "PopShoveIt"}));

    // Names from all four tables go into one set, so a flag wrongly raised in any table shows up
    // as an extra name. The order of the tables doesn't matter.
    std::set<std::string> flagged;
    for (const auto* list : {&c._listOfCharacters, &c._listOfSkates, &c._listOfHats}) {
        for (const auto& item : *list) {
            if (item._itemUnlocked) flagged.insert(item._itemPathName);
        }
    }
    for (const auto& t : c._listOfTricks) {
        if (t._trickUnlocked) flagged.insert(t._trickName);
    }
    EXPECT_EQ(flagged, (std::set<std::string>{"Rufus", "skate", "No_hat", "Kickflip", "PopShoveIt"}));

    // Each locked count is the table's size less its unlocked entries: 21 - 1, 33 - 1, 35 - 1 and
    // 25 - 2.
    ASSERT_EQ(c._lockedCharacters.size(), 20u);
    EXPECT_EQ(c._lockedCharacters.front(), "Hollis");
    EXPECT_EQ(c._lockedSkates.size(), 32u);
    EXPECT_EQ(c._lockedHats.size(), 34u);
    ASSERT_EQ(c._lockedTricks.size(), 23u);
    EXPECT_EQ(c._lockedTricks.front(), "FreakOllie");  // catalogue order, PopShoveIt being unlocked
}

TEST(AllUnlockableElements, UnlockCheckFollowsTheUnlockedLists) {
    AllUnlockableElements c = Fresh();
    c._unlockedHats.push_back("christmas_hat");
    c._unlockedHats.push_back("christmas_hat");  // twice counts once
    c._unlockedHats.push_back("Christmas_hat");  // names are case-sensitive
    // A name that matches no entry is harmless: the locked characters stay at 21 - 1 = 20.
    c._unlockedCharacters.push_back("NoSuchSkater");
    c._unlockedTricks = {"Salto"};
    // The second check must rebuild its results, not add to them. Of 35 hats, No_hat and
    // christmas_hat are unlocked, which leaves 33; of 25 tricks, Salto alone is, which leaves 24.
    c.DoUnlockCheck();

    EXPECT_TRUE(Find(c._listOfHats, "christmas_hat")._itemUnlocked);
    EXPECT_EQ(std::count(c._lockedHats.begin(), c._lockedHats.end(), "christmas_hat"), 0);
    EXPECT_EQ(c._lockedHats.size(), 33u);
    EXPECT_EQ(c._lockedCharacters.size(), 20u);
    EXPECT_TRUE(Find(c._listOfCharacters, "Rufus")._itemUnlocked);
    // A trick leaves the unlocked list: its flag is cleared and it is locked again.
    EXPECT_FALSE(Find(c._listOfTricks, "Kickflip")._trickUnlocked);
    EXPECT_TRUE(Find(c._listOfTricks, "Salto")._trickUnlocked);
    EXPECT_EQ(c._lockedTricks.size(), 24u);
    EXPECT_EQ(c._lockedTricks.front(), "PopShoveIt");
}
