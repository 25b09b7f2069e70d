#include "frontend/MapLayout.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIRoot.h"
#include "frontend/MenuPrincipalManager.h"

using engine::ui::UIRoot;

namespace {

void Place(const engine::Weak<engine::GameObject>& object, glm::vec3 at) {
    if (engine::GameObject* go = object.Get()) go->transform().SetLocalPosition(at);
}

}  // namespace

void MapLayout::LayOut() {
    const float W = UIRoot::kVirtualHeight * UIRoot::Aspect();
    const float top = UIRoot::kVirtualHeight * 0.5f;
    // The bar's children are placed from its origin on the right edge.
    Place(bar, {W * 0.5f, 0, 0});
    Place(counters, {-W + 30.0f, top - 66, 0});
    Place(options, {-80, top - 66, 0});
    Place(achievements, {-190, top - 66, 0});
    Place(links, {-300, top - 66, 0});
    Place(unlock, {-166, 302, 0});
    Place(loto, {-110, -top + 90, 0});
    Place(inventory, {-W + 230.0f, -top + 80, 0});
    Place(winner, {-W + 10.0f, -top + 20, 0});
    if (MenuPrincipalManager* m = menu.Get()) m->SetNarrowLayout();
    // Beside the lottery on the bottom row (not under it: the lottery button hides during its tutorial).
    if (engine::GameObject* l = loto.Get()) Place(mode, l->transform().LocalPosition() + glm::vec3(-150, 0, 0));
    Place(version, {W * 0.5f - 10.0f, -top + 12, 0});
    Place(partner, {W * 0.5f - 140.0f, -top + 240, 0});
    if (engine::BoxCollider* box = bounds.Get()) {
        box->size.x = boundsWidth - W;
        box->Refresh();
    }
}
