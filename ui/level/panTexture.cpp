/*
 * Sets the offset from total game time instead of adding steps: at speed 0.5, 10 seconds give 5.
 */
#include "ui/level/panTexture.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"

void panTexture::OnEnable() {
    if (found_) return;
    found_ = true;
    rend = GetComponent<engine::MeshRenderer>();
}

void panTexture::Update() {
    if (engine::MeshRenderer* r = rend.Get())
        r->material.SetTextureOffset("_MainTex", {engine::Time::time * scrollSpeed, 0.0f});
}
