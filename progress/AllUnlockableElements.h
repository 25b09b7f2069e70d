#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

// The fixed catalogue of everything that can be bought or won, and the lists of what the player has unlocked.
// The unlocked lists are the truth (the save file carries them); the entries' unlocked flags and the locked
// lists are derived from them by DoUnlockCheck. Lives on "InformationContainer".
class AllUnlockableElements : public engine::Component {
public:
    // A character, board or hat.
    struct ItemUnlockable {
        ItemUnlockable() = default;
        ItemUnlockable(std::string itemPathName, std::string itemName, std::int32_t itemPrice,
                       float itemRarity, std::int32_t position);

        bool operator==(const ItemUnlockable&) const = default;

        std::string _itemPathName;
        bool _itemUnlocked = false;
        std::string _itemName;
        std::int32_t _itemPrice = 0;
        float _itemRarity = 0;
        std::int32_t _position = 0;
    };

    // Saved whole in the selected-trick list, with exactly these members in this order.
    struct Trick {
        Trick() = default;
        Trick(std::string characterTrick, std::string skateTrick, std::string trickName, bool loops,
              std::int32_t itemPrice, float itemRarity, std::int32_t position);

        bool operator==(const Trick&) const = default;

        std::string _characterTrick;  // animation numbers are texts: "10" and "1" are different animations
        std::string _skateTrick;
        bool _trickUnlocked = false;
        std::string _trickName;
        bool _loops = false;
        std::int32_t _itemPrice = 0;
        float _itemRarity = 0;
        std::int32_t _position = 0;
    };

    // Builds the catalogue and sets the unlocked lists to a new player's.
    void Init();
    void Start() override { DoUnlockCheck(); }
    // Recomputes the unlocked flags and the locked lists from the unlocked lists.
    void DoUnlockCheck();

    // A new player's unlocked lists, which Init sets.
    inline static const std::vector<std::string> kNewPlayerCharacters = {"Rufus"};
    inline static const std::vector<std::string> kNewPlayerSkates = {"skate"};
    inline static const std::vector<std::string> kNewPlayerHats = {"No_hat"};
    inline static const std::vector<std::string> kNewPlayerTricks = {"Kickflip", "PopShoveIt"};
    // The tricks as Init builds them, unlocked flags cleared.
    static std::vector<Trick> CatalogueTricks();

    std::vector<ItemUnlockable> _listOfCharacters;
    std::vector<ItemUnlockable> _listOfSkates;
    std::vector<ItemUnlockable> _listOfHats;
    std::vector<Trick> _listOfTricks;
    std::vector<std::string> _unlockedCharacters;
    std::vector<std::string> _unlockedSkates;
    std::vector<std::string> _unlockedHats;
    std::vector<std::string> _unlockedTricks;
    std::vector<std::string> _lockedCharacters;
    std::vector<std::string> _lockedSkates;
    std::vector<std::string> _lockedHats;
    std::vector<std::string> _lockedTricks;
};
