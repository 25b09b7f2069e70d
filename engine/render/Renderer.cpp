/*
 * Works out which parts of the window differ from the last frame drawn, so that a still picture
 * need not be drawn again in full. PrepareDamage builds the draw list, has Describe record each
 * item's look and screen box, and lets Compare turn the differences into rectangles. BuildList
 * then reuses that list for drawing and keeps its description as the one to compare with next
 * time. Touches uses the same boxes to tell which items reach into the area being drawn.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Pixels added round a shape's box: smoothing at its edges and rounding.
constexpr int kPad = 2;

// The screen box of points given in clip space; all of the viewport once one lies behind the camera.
struct Box {
    // The corners start inside out, so lo.x > hi.x means that no point was added.
    glm::vec2 lo{1e30f}, hi{-1e30f};
    bool whole = false;
    void Add(const glm::vec4& clip) {
        // Dividing by a w of zero or less would throw the point to the wrong side of the screen,
        // so the box gives up and covers everything.
        if (clip.w <= 1e-5f) {
            whole = true;
            return;
        }
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // Maps -1..1 to pixels, rounding outwards. In a viewport 800 wide starting at 0, a box from
    // -0.5 to 0.5 spans 200 to 600, and 198 to 602 with the padding. The padding comes after the
    // clamp, so the result may reach kPad pixels beyond the viewport.
    PixelRect In(const glm::ivec4& viewport) const {
        const PixelRect all{viewport.x, viewport.y, viewport.x + viewport.z, viewport.y + viewport.w};
        if (whole) return all;
        if (lo.x > hi.x) return {0, 0, 0, 0};
        const auto pixel = [&](float ndc, int origin, int size) {
            return origin + (static_cast<double>(ndc) * 0.5 + 0.5) * size;
        };
        // Far outside the view: clamped before rounding, so that nothing overflows.
        const auto clamp = [](double v, int a, int b) { return std::clamp(v, static_cast<double>(a), static_cast<double>(b)); };
        return {static_cast<int>(std::floor(clamp(pixel(lo.x, viewport.x, viewport.z), all.x, all.z))) - kPad,
                static_cast<int>(std::floor(clamp(pixel(lo.y, viewport.y, viewport.w), all.y, all.w))) - kPad,
                static_cast<int>(std::ceil(clamp(pixel(hi.x, viewport.x, viewport.z), all.x, all.z))) + kPad,
                static_cast<int>(std::ceil(clamp(pixel(hi.y, viewport.y, viewport.w), all.y, all.w))) + kPad};
    }
};

// A material field that shows on screen must be compared here, or changing it would leave the old
// pixels standing.
bool SameMaterial(const Material& a, const Material& b) {
    return a.color == b.color && a.mainTexture == b.mainTexture && a.mainTextureOffset == b.mainTextureOffset &&
           a.mainTextureScale == b.mainTextureScale && a.emission == b.emission && a.unlit == b.unlit &&
           a.transparent == b.transparent && a.additive == b.additive && a.doubleSided == b.doubleSided;
}

bool SameLighting(const FrameLighting& a, const FrameLighting& b) {
    return a.lightDirection == b.lightDirection && a.lightColor == b.lightColor && a.ambient == b.ambient &&
           a.fog == b.fog && a.fogColor == b.fogColor && a.fogStart == b.fogStart && a.fogEnd == b.fogEnd;
}

}  // namespace

// The rectangle is left out: it follows from the model, mesh or vertices and the view, which are
// compared here or in Compare. The revisions catch a mesh or texture edited in place, whose
// pointer stays the same.
bool Renderer::Look::SameAs(const Look& o) const {
    return key == o.key && mesh == o.mesh && meshRevision == o.meshRevision && meshSize == o.meshSize &&
           SameMaterial(material, o.material) && texture == o.texture && textureRevision == o.textureRevision &&
           tint == o.tint && model == o.model && first == o.first && count == o.count && additive == o.additive;
}

bool Renderer::PassLook::SameView(const PassLook& o) const {
    return camera == o.camera && view == o.view && projection == o.projection && background == o.background &&
           clearColor == o.clearColor && clearDepth == o.clearDepth && overInterface == o.overInterface;
}

// Resizing and clearing instead of building anew lets the vectors keep their memory from frame to
// frame.
void Renderer::Describe(FrameLook& out) const {
    out.viewport = {Screen::originX, Screen::originY, list_.width, list_.height};
    out.lighting = list_.lighting;
    out.dynamicVertices = list_.dynamicVertices;
    out.passes.resize(list_.passes.size());
    for (std::size_t p = 0; p < list_.passes.size(); ++p) {
        const CameraPass& pass = list_.passes[p];
        PassLook& look = out.passes[p];
        look.camera = pass.camera;
        look.view = pass.view;
        look.projection = pass.projection;
        look.background = pass.background;
        look.clearColor = pass.clearColor;
        look.clearDepth = pass.clearDepth;
        look.overInterface = pass.camera && pass.camera->overInterface;
        look.items.clear();
        const glm::mat4 viewProjection = pass.projection * pass.view;
        const auto add = [&](const DrawItem& item) {
            Look l;
            Box box;
            if (item.mesh) {
                l.key = item.material;
                l.mesh = item.mesh;
                l.meshRevision = item.mesh->Revision();
                l.meshSize = item.mesh->vertices.size() + item.mesh->indices.size();
                // A copy, not just the pointer: the object may change its material in place, and
                // the old values are needed to notice it.
                l.material = *item.material;
                l.texture = item.material->mainTexture.get();
                const glm::mat4 m = viewProjection * item.model;
                const glm::vec3 lo = item.mesh->BoundsMin(), hi = item.mesh->BoundsMax();
                // The bits of c pick the corner: 5 gives hi.x, lo.y, hi.z. All eight are needed,
                // since after rotation and perspective the outermost point on screen can be any of
                // them.
                for (int c = 0; c < 8; ++c)
                    box.Add(m * glm::vec4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z, 1.0f));
            } else {
                l.texture = item.texture;
                for (std::uint32_t v = item.first; v < item.first + item.count; ++v)
                    box.Add(viewProjection * glm::vec4(list_.dynamicVertices[v].position, 1.0f));
            }
            if (l.texture) l.textureRevision = l.texture->Revision();
            l.tint = item.tint;
            l.model = item.model;
            l.first = item.first;
            l.count = item.count;
            l.additive = item.additive;
            l.rect = box.In(out.viewport);
            look.items.push_back(std::move(l));
        };
        // Touches looks items up by index, so this order, opaque before transparent, must match
        // the one used in drawing.
        for (const DrawItem& item : pass.opaque) add(item);
        for (const DrawItem& item : pass.transparent) add(item);
    }
}

// Objects are matched by their material (one per object), whatever their drawing order: the order changes
// only when an object moves (or the camera, which redraws everything), and then its old and new boxes take
// in every pixel where what covers what could have changed.
bool Renderer::Compare(const FrameLook& shown, const FrameLook& now, std::vector<PixelRect>& rects) const {
    // On false the caller must redraw everything and ignore rects, which may already hold entries
    // from earlier passes.
    if (shown.viewport != now.viewport || !SameLighting(shown.lighting, now.lighting) ||
        shown.passes.size() != now.passes.size())
        return false;
    const bool dynamicSame =
        shown.dynamicVertices.size() == now.dynamicVertices.size() &&
        std::memcmp(shown.dynamicVertices.data(), now.dynamicVertices.data(),
                    now.dynamicVertices.size() * sizeof(Vertex)) == 0;
    std::vector<const Look*> a, b;
    for (std::size_t p = 0; p < now.passes.size(); ++p) {
        const PassLook& before = shown.passes[p];
        const PassLook& after = now.passes[p];
        if (!before.SameView(after)) return false;
        // Particles and trails change together, as the frame's shared vertices do.
        std::vector<const Look*>& da = a;
        std::vector<const Look*>& db = b;
        da.clear();
        db.clear();
        for (const Look& l : before.items)
            if (!l.key) da.push_back(&l);
        for (const Look& l : after.items)
            if (!l.key) db.push_back(&l);
        // These items have no key to match by, so they are compared in order. One changed vertex
        // anywhere in the shared array marks all of them, in their old and new places.
        bool same = dynamicSame && da.size() == db.size();
        for (std::size_t k = 0; same && k < da.size(); ++k) same = da[k]->SameAs(*db[k]);
        if (!same) {
            for (const Look* l : da) rects.push_back(l->rect);
            for (const Look* l : db) rects.push_back(l->rect);
        }
        const auto sorted = [](const PassLook& pass, std::vector<const Look*>& out) {
            out.clear();
            for (const Look& l : pass.items)
                if (l.key) out.push_back(&l);
            // std::less gives a total order even for pointers to unrelated objects, which a plain
            // < does not promise. The walk below relies on both lists having the same order.
            std::sort(out.begin(), out.end(), [](const Look* x, const Look* y) {
                return std::less<const Material*>()(x->key, y->key);
            });
        };
        sorted(before, a);
        sorted(after, b);
        std::size_t i = 0, j = 0;
        // Walks both sorted lists in step. With keys A, B before and B, C now, A adds its old box,
        // C its new one, and B adds both of its boxes only if its look changed.
        while (i < a.size() || j < b.size()) {
            if (j >= b.size() || (i < a.size() && std::less<const Material*>()(a[i]->key, b[j]->key))) {
                rects.push_back(a[i++]->rect);
            } else if (i >= a.size() || std::less<const Material*>()(b[j]->key, a[i]->key)) {
                rects.push_back(b[j++]->rect);
            } else {
                if (!a[i]->SameAs(*b[j])) {
                    rects.push_back(a[i]->rect);
                    rects.push_back(b[j]->rect);
                }
                ++i;
                ++j;
            }
        }
    }
    return true;
}

// Only the camera and its matrices are checked, as BuildList records nothing else in drawnViews_;
// backgrounds and clearing are left to Compare.
bool Renderer::SameViews(const DrawList& list) const {
    if (drawnViews_.size() != list.passes.size()) return false;
    for (std::size_t p = 0; p < list.passes.size(); ++p) {
        const CameraPass& pass = list.passes[p];
        const PassLook& look = drawnViews_[p];
        if (look.camera != pass.camera || look.view != pass.view || look.projection != pass.projection) return false;
    }
    return true;
}

bool Renderer::PrepareDamage(Engine& engine, int width, int height, std::vector<PixelRect>& rects) {
    list_.Build(engine, width, height);
    preparedFrame_ = Time::frameCount;
    // A camera that moves (as in a level) redraws everything: no need to look at each object then.
    described_ = SameViews(list_);
    // After a camera move it takes one more full frame to recover: BuildList clears shownKnown_
    // for the moving frame, the first still frame is described but has nothing to be compared
    // with, and the second still frame can be drawn in parts.
    if (!described_) return false;
    Describe(now_);
    return shownKnown_ && Compare(shown_, now_, rects);
}

void Renderer::BuildList(Engine& engine, int width, int height) {
    // The prepared list serves only the same frame at the same size. Otherwise now_ describes some
    // other list, so described_ is dropped along with it.
    if (preparedFrame_ != Time::frameCount || list_.width != width || list_.height != height) {
        list_.Build(engine, width, height);
        described_ = false;
        preparedFrame_ = -1;
    }
    if (!described_) {
        shownKnown_ = false;
    } else if (shownFrame_ != Time::frameCount) {
        // Done once per frame, as Draw may run several times for parts of the same frame. It is a
        // copy because Touches still reads now_ while drawing.
        shown_ = now_;
        shownFrame_ = Time::frameCount;
        shownKnown_ = true;
    }
    // Recorded even when the frame was not described; otherwise SameViews could never find the
    // camera at rest after a move.
    drawnViews_.resize(list_.passes.size());
    for (std::size_t p = 0; p < list_.passes.size(); ++p) {
        drawnViews_[p].camera = list_.passes[p].camera;
        drawnViews_[p].view = list_.passes[p].view;
        drawnViews_[p].projection = list_.passes[p].projection;
    }
}

// In doubt the answer is true: an item drawn needlessly costs only time, while one wrongly skipped
// would leave a hole in the picture.
bool Renderer::Touches(std::size_t pass, std::size_t item) const {
    if (!described_ || !FrameTarget::Limited() || pass >= now_.passes.size() ||
        item >= now_.passes[pass].items.size())
        return true;
    return FrameTarget::Touches(now_.passes[pass].items[item].rect);
}

}  // namespace engine
