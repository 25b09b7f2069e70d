/*
 * Holds the catalogue of characters, boards, hats and tricks as constant tables and works out
 * which entries the player still lacks. Init copies the tables into the object's lists and sets
 * the unlocked lists to a new player's. DoUnlockCheck then compares each entry's name with the
 * unlocked lists, sets its flag and rebuilds the locked lists. Flags and locked lists are derived
 * data: Init leaves them alone, so DoUnlockCheck has to run after it, and again for a later change
 * to an unlocked list to show in them.
 */
#include "progress/AllUnlockableElements.h"

#include <algorithm>

namespace {

// Every entry of the catalogue has this rarity; nothing reads it.
constexpr float kRarity = 0.5f;

// `pathName` is the identity of an item: the unlocked and locked lists hold it, and DoUnlockCheck
// compares it. `displayKey` only travels along as `_itemName`, and the two can differ, as in
// "skate_fire" and "Inferno".
struct ItemRow {
    const char* pathName;
    const char* displayKey;
    std::int32_t price;
    std::int32_t position;
};

// `trickName` alone identifies a trick in the unlocked lists. The two other strings can't: four
// rows share the character trick "12" and differ only in the skate trick.
struct TrickRow {
    const char* characterTrick;
    const char* skateTrick;
    const char* trickName;
    bool loops;
    std::int32_t price;
    std::int32_t position;
};

// In the order the catalogue has always been built: positions, not this order, place items in the carousels.
// The default items carry the price 2000 but are never on sale, since they start unlocked.
constexpr ItemRow kCharacters[] = {
    {"Hollis", "Hollis", 500, 16},
    {"Wren", "Wren", 500, 15},
    {"Juno", "Juno", 500, 14},
    {"Tilda", "Tilda", 500, 13},
    {"Bettina", "Bettina", 500, 12},
    {"Corvaldi", "Corvaldi", 500, 11},
    {"Rolf", "Rolf", 500, 10},
    {"Dex", "Dex", 500, 9},
    {"Greta", "Greta", 500, 8},
    {"Dad", "Dad", 500, 7},
    {"Osmond", "Osmond", 500, 6},
    {"Quentin", "Quentin", 500, 5},
    {"Marisol", "Marisol", 500, 4},
    {"Mom", "Mom", 500, 3},
    {"Nessa", "Nessa", 0, 2},
    {"Rufus", "Rufus", 2000, 1},
    {"Slipgrip", "Slipgrip", 500, 17},
    {"DarkRufus", "DarkRufus", 1000, 18},
    {"MissOpaline", "MissOpaline", 500, 19},
    {"Grandma", "Grandma", 500, 20},
    {"Coach", "Coach", 1000, 21},
};

// Positions run from 1 to 33 without a gap or a repeat, though the rows are not sorted by them, so
// a further board would take 34. Path names are matched with their case: "hotDog" is the path
// name, "HotDog" the display key.
constexpr ItemRow kSkates[] = {
    {"silver_surf", "silver_surf", 1000, 23},
    {"hotDog", "HotDog", 250, 22},
    {"miniCruiser_blue", "MiniCruiserBlue", 100, 21},
    {"miniCruiser_red", "MiniCruiserRed", 100, 20},
    {"miniCruiser_yellow", "MiniCruiserYellow", 100, 19},
    {"miniCruiser_orange", "MiniCruiserOrange", 100, 18},
    {"miniCruiser_purple", "MiniCruiserPurple", 100, 17},
    {"miniCruiser_green", "MiniCruiserGreen", 100, 16},
    {"skate_fire", "Inferno", 150, 15},
    {"skate_king", "TheKing", 200, 14},
    {"skate_pink", "BackToPink", 150, 13},
    {"skate_rainbow", "Rainbow", 150, 12},
    {"skate_yellow", "GoldenSkate", 1000, 11},
    {"skate_red", "RedSkate", 150, 10},
    {"surfBoard_blue", "BlueSurf", 150, 9},
    {"surfBoard_orange", "OrangeSurf", 150, 8},
    {"woodboard", "Woodboard", 25, 7},
    {"branchSkate", "Treeboard", 25, 6},
    {"skate_turbo_9000", "TurboSkate", 1000, 5},
    {"hoverboard", "Hoverboard", 1000, 4},
    {"skate_blue", "BlueSkate", 150, 3},
    {"skate_painted", "PaintedSkate", 150, 2},
    {"skate", "ClassicSkate", 2000, 1},
    {"Tilda_Skate", "Tilda", 1000, 24},
    {"crossBoard_A", "crossBoard_A", 1000, 25},
    {"crossBoard_B", "crossBoard_B", 1000, 26},
    {"crossBoard_C", "crossBoard_C", 1000, 27},
    {"longboard_A", "longboard_A", 1000, 28},
    {"longboard_B", "longboard_B", 1000, 29},
    {"madMAx", "madMAx", 1000, 30},
    {"skate_banana", "skate_banana", 1000, 31},
    {"skateChar_A", "skateChar_A", 1000, 32},
    {"skateChar_B", "skateChar_B", 1000, 33},
};

// The bare head is an item too, "No_hat" at position 1. Path name and display key may name
// different things, as in "Brisa_hat" and "WrenHelmet", so neither can be derived from the other.
constexpr ItemRow kHats[] = {
    {"Casserole_hat", "PanItUp", 200, 34},
    {"Construction_hat", "WorkWorkWork", 200, 33},
    {"Cool_hat", "BeCool", 200, 32},
    {"Frontier_hat", "FrontierCap", 500, 31},
    {"Drinking_hat", "Thirsty", 500, 30},
    {"Dorian_hat", "DorianHelmet", 50, 29},
    {"Feather_hat", "ClassyLady", 200, 28},
    {"Fedora1_hat", "BrownFedora", 200, 27},
    {"Fedora2_hat", "RedFedora", 200, 26},
    {"Fez1_hat", "GreenFez", 200, 25},
    {"Fez2_hat", "PurpleFez", 200, 24},
    {"Fez3_hat", "RedFez", 200, 23},
    {"Girl_hat", "OnTheBeach", 200, 22},
    {"Girl1_hat", "Milady", 200, 21},
    {"hautDeForme_hat", "HighRainbow", 200, 20},
    {"HautDeForme1_hat", "Leprechaun", 200, 19},
    {"Helice_hat", "FlyAway", 500, 18},
    {"Indiana1_hat", "GreenCowboy", 200, 17},
    {"Indiana2_hat", "PurpleCowboy", 200, 16},
    {"Nessa_hat", "NessaHelmet", 200, 15},
    {"Magic_hat", "RabbitHole", 500, 14},
    {"Melon_hat", "Derby", 200, 13},
    {"Ridiculous_hat", "RidiculousHat", 500, 12},
    {"Thornby_hat", "ThornbyHelmet", 50, 11},
    {"Sombrero_hat", "Sombrero", 200, 10},
    {"Brisa_hat", "WrenHelmet", 50, 9},
    {"Viking_hat", "ForThor", 500, 8},
    {"Wings_hat", "Hermes", 500, 7},
    {"Benedek_hat", "BenedekHelmet", 50, 6},
    {"Rufus_hat", "RufusHelmet", 50, 5},
    {"Bombe_hat", "LookAtMyHorse", 100, 4},
    {"Bonnet_hat", "Winter", 50, 3},
    {"Cap_hat", "Cap", 50, 2},
    {"No_hat", "NoHat", 2000, 1},
    {"christmas_hat", "ChristmasHat", 0, 35},
};

// Positions cover 1 to 25 once each, again out of row order: "Kickflip" stands first in position
// but fifteenth in the table.
constexpr TrickRow kTricks[] = {
    {"12", "2", "PopShoveIt", false, 150, 2},  {"12", "3", "FreakOllie", false, 150, 15},
    {"12", "4", "360Flip", false, 150, 14},    {"1", "5", "Superman", true, 200, 13},
    {"2", "7", "Bicycle", true, 200, 12},      {"3", "6", "Spin", true, 200, 11},
    {"4", "5", "Star", true, 200, 10},         {"5", "6", "360Star", true, 200, 9},
    {"6", "6", "Bomb", true, 200, 8},          {"7", "5", "SkatyBird", true, 500, 7},
    {"8", "6", "Yoga", true, 150, 6},          {"10", "6", "Chill", true, 150, 5},
    {"9", "5", "Angel", true, 500, 4},         {"11", "5", "Torpedo", true, 150, 3},
    {"12", "1", "Kickflip", false, 150, 1},    {"13", "6", "ReverseSalto", false, 150, 16},
    {"14", "6", "Shoryuken", false, 150, 17},  {"15", "5", "Swim", false, 150, 18},
    {"16", "6", "BreakDance", false, 150, 19}, {"17", "5", "PushUp", false, 150, 20},
    {"18", "5", "Boxe", false, 150, 21},       {"19", "6", "Dab", false, 150, 22},
    {"20", "6", "Bolt", false, 150, 23},       {"21", "5", "Fever", false, 150, 24},
    {"22", "6", "Salto", false, 150, 25},
};

// N is deduced from the table, so a new row needs no count changed anywhere and the reserve fits
// exactly. The arguments follow the constructor's order, price before rarity; both are numbers
// that convert silently, so a swap would compile and cut the rarity 0.5 down to 0.
template <std::size_t N>
std::vector<AllUnlockableElements::ItemUnlockable> MakeItems(const ItemRow (&rows)[N]) {
    std::vector<AllUnlockableElements::ItemUnlockable> items;
    items.reserve(N);
    for (const ItemRow& row : rows)
        items.emplace_back(row.pathName, row.displayKey, row.price, kRarity, row.position);
    return items;
}

// Exact, case-sensitive match by linear search. An empty list contains nothing, and a name listed
// twice counts like one listed once.
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Walks the catalogue rather than the unlocked list, so an unlocked name without a catalogue entry
// has no effect, and `locked` comes out in catalogue order. With only "Rufus" unlocked, the 21
// characters give 20 locked names.
void CheckItems(std::vector<AllUnlockableElements::ItemUnlockable>& items,
                const std::vector<std::string>& unlocked, std::vector<std::string>& locked) {
    // The list is rebuilt from nothing; without this, a second check would add every locked name
    // again.
    locked.clear();
    for (auto& item : items) {
        // Assigned both ways, so an item whose name has left the unlocked list becomes locked
        // again.
        item._itemUnlocked = Contains(unlocked, item._itemPathName);
        if (!item._itemUnlocked) locked.push_back(item._itemPathName);
    }
}

}  // namespace

// The strings are taken by value and moved into the fields, which spares a second copy. The
// unlocked flag is not a parameter: DoUnlockCheck sets it from the player's lists.
AllUnlockableElements::ItemUnlockable::ItemUnlockable(std::string itemPathName, std::string itemName,
                                                      std::int32_t itemPrice, float itemRarity,
                                                      std::int32_t position)
    : _itemPathName(std::move(itemPathName)),
      _itemName(std::move(itemName)),
      _itemPrice(itemPrice),
      _itemRarity(itemRarity),
      _position(position) {}

// The first three parameters have the same type, so the compiler won't notice them swapped; the
// order is character trick, skate trick, name.
AllUnlockableElements::Trick::Trick(std::string characterTrick, std::string skateTrick, std::string trickName,
                                    bool loops, std::int32_t itemPrice, float itemRarity,
                                    std::int32_t position)
    : _characterTrick(std::move(characterTrick)),
      _skateTrick(std::move(skateTrick)),
      _trickName(std::move(trickName)),
      _loops(loops),
      _itemPrice(itemPrice),
      _itemRarity(itemRarity),
      _position(position) {}

// Overwrites the unlocked lists as well as the catalogue, so a player's saved progress has to be
// put in after this call, or it is lost from the object. The locked lists stay as they were until
// DoUnlockCheck runs.
void AllUnlockableElements::Init() {
    _listOfCharacters = MakeItems(kCharacters);
    _listOfSkates = MakeItems(kSkates);
    _listOfHats = MakeItems(kHats);
    _listOfTricks = CatalogueTricks();
    _unlockedCharacters = kNewPlayerCharacters;
    _unlockedSkates = kNewPlayerSkates;
    _unlockedHats = kNewPlayerHats;
    _unlockedTricks = kNewPlayerTricks;
}

// Builds a fresh list from the table and reads none of the object's own lists, so the result
// carries no player's progress. Tricks need their own loop because their rows have other fields
// than MakeItems expects.
std::vector<AllUnlockableElements::Trick> AllUnlockableElements::CatalogueTricks() {
    std::vector<Trick> tricks;
    tricks.reserve(std::size(kTricks));
    for (const TrickRow& row : kTricks) {
        tricks.emplace_back(row.characterTrick, row.skateTrick, row.trickName, row.loops, row.price, kRarity,
                            row.position);
    }
    return tricks;
}

// Can be repeated at will: the result depends only on the catalogue and the unlocked lists, not on
// the previous check. Before Init has filled the catalogue there is nothing to walk, and the
// locked lists end up empty.
void AllUnlockableElements::DoUnlockCheck() {
    CheckItems(_listOfCharacters, _unlockedCharacters, _lockedCharacters);
    CheckItems(_listOfSkates, _unlockedSkates, _lockedSkates);
    CheckItems(_listOfHats, _unlockedHats, _lockedHats);
    _lockedTricks.clear();
    // The same steps as CheckItems, written out because Trick names its fields differently. With
    // only "Kickflip" unlocked, 24 of the 25 tricks are locked.
    for (Trick& trick : _listOfTricks) {
        trick._trickUnlocked = Contains(_unlockedTricks, trick._trickName);
        if (!trick._trickUnlocked) _lockedTricks.push_back(trick._trickName);
    }
}
