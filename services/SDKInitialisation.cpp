/*
 * Marks its object to survive scene loads, once, when first enabled.
 */
#include "services/SDKInitialisation.h"

#include "engine/core/Engine.h"

void SDKInitialisation::OnEnable() {
    if (kept_) return;
    kept_ = true;
    engine::DontDestroyOnLoad(gameObject());
}
