#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "progress/AllUnlockableElements.h"
#include "shop/ShopCarousel.h"

namespace engine {
class Animator;
}

// The character, hat and board carousels: one component, told apart by a row of CarouselKind.
class InstantiateCaroussel : public ShopCarousel {
public:
    // What differs between the three carousels.
    struct CarouselKind {
        const char* category;  // the tab's name: "Characters", "Hats", "Skates"
        const char* models;    // resource folder of the models: "Characters/", "Hats/", "Skates/"
        const char* tag;       // tag of a choosable stand
        std::vector<AllUnlockableElements::ItemUnlockable> AllUnlockableElements::*catalogue;
        std::vector<std::string> AllUnlockableElements::*unlocked;
        std::string PersonalisationInformation::*selected;
        engine::DateTime SaveManager::*freeUnlockStamp;
        float tapWindow;
        bool soundWhenLocked;  // a locked hat or board still answers a tap, with the refusal sound
        bool freeMeansLocked;  // a locked character costing nothing is the lottery's, never sold
        bool cheers;           // characters idle on their stands and cheer when chosen
        glm::vec3 pose;        // the model's turn on its turntable (degrees)
        glm::vec2 fit;         // the box a model is scaled into (width, height)
        float scale;           // one scale for every model instead (characters: heights compare), or 0
        float lift;            // how far above the pedestal the model floats
        float spin;            // turntable speed, degrees a second
        float sway;            // or a slow turn to and fro by this many degrees: the models mostly face front
    };
    static const CarouselKind kCharacters;
    static const CarouselKind kHats;
    static const CarouselKind kBoards;

    explicit InstantiateCaroussel(const CarouselKind& kind = kCharacters) : _kind(&kind) {}

    // Carousel order: the catalogue sorted by position, highest first.
    std::vector<AllUnlockableElements::ItemUnlockable> _listItems;
    std::vector<engine::Weak<engine::GameObject>> _items;    // the model of each place
    std::vector<engine::Weak<engine::Animator>> _animators;  // the characters' (kept: looked up every frame)
    // Played by a tap on a locked hat or board.
    const engine::AudioClip* _sonLocked = nullptr;

    const CarouselKind& Kind() const { return *_kind; }

    int Count() const override { return static_cast<int>(_listItems.size()); }
    std::string NameAt(int place) const override { return _listItems[place]._itemPathName; }
    std::string DisplayKeyAt(int place) const override { return _listItems[place]._itemName; }
    std::int32_t PriceAt(int place) const override { return _listItems[place]._itemPrice; }
    bool UnlockedAt(int place) const override;
    std::string Category() const override { return _kind->category; }
    float TapWindow() const override { return _kind->tapWindow; }
    bool FreeMeansLocked() const override { return _kind->freeMeansLocked; }

    void OnEnable() override;
    void Update() override;
    // The chosen character shown as the skater will look: the chosen hat on its head, the chosen board under
    // its feet (the character carousel only).
    void DressChosen();

protected:
    void Prepare() override;
    void BuildModels(int place, engine::GameObject& stand) override;
    void ShowSelection() override;
    void Select(int place, bool quiet) override;
    void RecordUnlock(int place) override;
    engine::DateTime& FreeUnlockStamp() override;

private:
    const CarouselKind* _kind;
};
