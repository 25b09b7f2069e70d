#pragma once

#include <string>
#include <vector>

#include "progress/AllUnlockableElements.h"
#include "shop/ShopCarousel.h"

// The trick carousel: every trick shown by a skater on a board performing it. The player keeps a list of
// selected tricks (the skater draws from it at every jump), which can never be emptied: tapping a trick adds
// it or, while at least one other stays, removes it. Choosing one plays a short demonstration.
class InstantiateCarousselTricks : public ShopCarousel {
public:
    // Carousel order: the catalogue's tricks sorted by position, highest first.
    std::vector<AllUnlockableElements::Trick> _listTricks;
    std::vector<engine::Weak<engine::GameObject>> _tricksChar;    // the skater of each place
    std::vector<engine::Weak<engine::GameObject>> _tricksSkates;  // the board of each place
    // Who shows the tricks.
    std::string _skaterModel = "Characters/Rufus";
    std::string _boardModel = "Skates/skate";

    int Count() const override { return static_cast<int>(_listTricks.size()); }
    std::string NameAt(int place) const override { return _listTricks[place]._trickName; }
    std::string DisplayKeyAt(int place) const override { return _listTricks[place]._trickName; }
    std::int32_t PriceAt(int place) const override { return _listTricks[place]._itemPrice; }
    bool UnlockedAt(int place) const override;
    std::string Category() const override { return "Tricks"; }

    // The demonstration of the trick at this place.
    engine::Routine EndAnim(int place);

    void Start() override;
    void Update() override;

protected:
    void Prepare() override;
    void BuildModels(int place, engine::GameObject& stand) override;
    void ShowSelection() override;
    void Select(int place, bool quiet) override;
    void RecordUnlock(int place) override;
    engine::DateTime& FreeUnlockStamp() override;
};
