/*
 * Turns the widgets of every UI root into one sorted list of textured triangles, then draws it
 * with OpenGL or works out which window pixels changed. PrepareDamage builds the frame's list and
 * compares it with the copy kept from the last drawing. Draw reuses that list when it comes in the
 * same frame at the same window size, builds its own otherwise, and keeps the copy for the next
 * comparison. Worker threads only unpack sprite pages and make mipmaps. The GL calls stay on the
 * calling thread, which needs a current context from construction to destruction.
 */
#include "engine/ui/UIRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Mipmaps.h"
#include "engine/render/Screen.h"
#include "engine/ui/Font.h"
#include "engine/ui/Panel.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Textures and colours are premultiplied, so fading and tinting never fringe.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Returns the shader even when it did not compile. The program then fails to link, and the
// constructor logs that too.
GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("UI: shader did not compile: ") + log);
    }
    return s;
}

// One widget with its sort key, compared from left to right: panel depth, panel, widget depth,
// then the order of the walk.
struct Item {
    Widget* widget;
    int panelDepth, panelOrder, depth, order;
};

// `panelOrder`: which panel of the root `panel` is, in the order they were met. Reached from an active root
// through active parents, an object is active in the hierarchy when it is active itself.
void Collect(GameObject& go, const Panel* panel, int panelOrder, int& panels, std::vector<Item>& out,
             int& order) {
    if (!go.ActiveSelf() || go.IsDestroyed()) return;
    if (const Panel* own = go.GetComponent<Panel>()) {
        // A disabled panel hides its whole subtree, nested panels included, because the walk stops
        // here.
        if (!own->IsEnabled()) return;
        panel = own;
        // The nearest panel takes over from the outer one, so a nested panel sorts by its own
        // depth and not by its parent's. Only enabled panels use up a number.
        panelOrder = panels++;
    }
    // The panel's own component is passed over, as it only groups the others. Widgets under no
    // panel sort as depth 0, order 0.
    go.ForEachComponent<Widget>([&](Widget* w) {
        if (w == panel || !w->IsActiveAndEnabled()) return;
        out.push_back({w, panel ? panel->depth : 0, panel ? panelOrder : 0, w->depth, order++});
    });
    // Parents are collected before their children and siblings in order, so on equal depths a
    // child is drawn over its parent.
    for (Transform* child : go.transform().Children())
        Collect(*child->gameObject(), panel, panelOrder, panels, out, order);
}

// The scissor rectangle of every clipping panel above the widget, intersected (pixels, top-left origin).
bool ClipFor(const Widget& w, const UIRoot& root, glm::vec4& clip) {
    // The walk starts at the parent, so a panel does not clip a widget on its own object. `clip`
    // is written only when the result is true.
    bool any = false;
    for (const Transform* t = w.transform().Parent(); t; t = t->Parent()) {
        const Panel* panel = t->gameObject()->GetComponent<Panel>();
        if (!panel || !panel->clipping) continue;
        const glm::vec4 r = panel->ClipRect();
        const glm::mat4 m = t->LocalToWorld();
        // Starts inside out, so the first corner sets all four sides. All the corners are needed
        // because a turned or mirrored panel does not keep its corner order; the result is the
        // upright box round them.
        glm::vec4 box(1e30f, 1e30f, -1e30f, -1e30f);
        for (glm::vec2 c :
             {glm::vec2(r.x, r.y), glm::vec2(r.x, r.w), glm::vec2(r.z, r.w), glm::vec2(r.z, r.y)}) {
            const glm::vec2 p = root.WorldToScreen(glm::vec3(m * glm::vec4(c, 0.0f, 1.0f)));
            box = {std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x), std::max(box.w, p.y)};
        }
        // Nested clips only shrink: 10..100 inside 50..200 leaves 50..100. Panels that do not
        // overlap leave a box with its right side left of its left side, which Build drops.
        clip = any ? glm::vec4(std::max(clip.x, box.x), std::max(clip.y, box.y), std::min(clip.z, box.z),
                               std::min(clip.w, box.w))
                   : box;
        any = true;
    }
    return any;
}

}  // namespace

// With `rasterize` false nothing is rasterised here and the widgets are told the same through
// Fill. PreparePages uses that to learn which pages a frame will need.
void UIRenderer::Build(DrawList& out, bool rasterize) {
    out.Clear();
    if (rasterize) SpriteAtlas::Instance().Rasterize();
    const std::vector<UIRoot*> roots = UIRoot::All();
    for (std::size_t ri = 0; ri < roots.size(); ++ri) {
        UIRoot& root = *roots[ri];
        // Pushed for every root, even one without widgets, so that a batch's root index matches
        // this array.
        out.roots.push_back(root.ViewProjection());
        std::vector<Item> items;
        int panels = 0, order = 0;
        Collect(*root.gameObject(), nullptr, 0, panels, items, order);
        // The walk order is different for every item, so no two compare equal and an unchanged
        // hierarchy gives the same list each frame. Damage depends on that to find unchanged
        // batches.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
            if (a.panelOrder != b.panelOrder) return a.panelOrder < b.panelOrder;
            if (a.depth != b.depth) return a.depth < b.depth;
            return a.order < b.order;
        });
        for (const Item& item : items) {
            Widget& w = *item.widget;
            const float a = w.FinalAlpha();
            // At 0.002 a widget could shift an 8-bit channel by about half a step (0.002 * 255 =
            // 0.51), so it is not worth its triangles.
            if (a <= 0.002f) continue;
            glm::vec4 clip(0.0f);
            const bool clipped = ClipFor(w, root, clip);
            if (clipped && (clip.z <= clip.x || clip.w <= clip.y)) continue;
            // Begin comes before Fill: it hands the list the root and the clip that the widget's
            // triangles belong to.
            out.Begin(&w, {}, static_cast<int>(ri), clipped, clip);
            w.Fill(out, a, rasterize);
        }
    }
}

UIRenderer::UIRenderer() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // A shader still attached is only marked for deletion; it goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) Log::Error("UI: the interface shader did not link; nothing of the interface will show");
    uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    uTexture_ = glGetUniformLocation(program_, "uTexture");

    // The vertex array remembers the layout and the buffer each attribute reads, so Draw only has
    // to bind it. The offsets must follow UIVertex, and the locations 0 to 2 the vertex shader.
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    // One white texel leaves the vertex colour as it is, so batches without a texture can use the
    // same shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UIRenderer::~UIRenderer() {
    ahead_.clear();  // waits for threads still unpacking pages
    for (auto* pages : {&spritePages_, &glyphPages_})
        for (auto& [i, p] : *pages) glDeleteTextures(1, &p.texture);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Brings one texture up to the page's version and does nothing when it is there already. The
// texture is left bound on the active unit.
void UIRenderer::Upload(unsigned& texture, int& version, const ImagePage& page, bool mipmaps,
                        const MipLevels* levels) {
    // The texture is tested as well, since a new entry has none yet, whatever its version says.
    if (version == page.version && texture) return;
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of one byte per pixel are packed tightly. With the usual alignment of 4, a row 5 pixels
    // wide would be read as 8 bytes and the image would shear.
    if (page.channels == 1) {
        // The one channel read as all four: the same samples as RGBA with four equal bytes, a quarter the size.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.width, page.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     page.rgba.data());
        const GLint red[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, red);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else if (mipmaps) {
        UploadWithMipmaps(page.width, page.height, page.rgba.data(), levels);
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     page.rgba.data());
    }
    version = page.version;
}

bool UIRenderer::SpritePageDue(int page) const {
    const auto& pages = SpriteAtlas::Instance().Pages();
    // Page numbers outside the atlas are not due; TextureFor draws them with the white texture.
    if (page < 0 || page >= static_cast<int>(pages.size())) return false;
    // A lookup with find adds no empty entry to the map for a page that was only asked about.
    const auto it = spritePages_.find(page);
    return it == spritePages_.end() || !it->second.texture || it->second.version != pages[page].version;
}

namespace {
// Pages unpacked at the same time: each is 4 or 16 MB while it waits for its texture.
constexpr std::size_t kPagesAtOnce = 3;
}  // namespace

std::future<UIRenderer::Levels> UIRenderer::StartPage(int page) {
    // The async policy forces a thread of its own; the default could put the work off until get().
    // The future's destructor waits for the thread.
    return std::async(std::launch::async, [page] {
        const ImagePage& p = SpriteAtlas::Instance().PagePixels(page);
        return MakeMipmaps(p.width, p.height, p.rgba.data());
    });
}

void UIRenderer::PreparePages(int windowWidth, int windowHeight) {
    UIRoot::SetScreenSize(windowWidth, windowHeight);
    // Glyphs are left for the frame: rasterised now, before the first frame changes some texts, they would
    // land elsewhere on their pages.
    SpriteAtlas::Instance().Rasterize();
    // A list of its own, so neither `list_` nor what Damage compares with is touched.
    DrawList list;
    Build(list, false);
    for (const DrawBatch& b : list.batches)
        if (b.texture.kind == TextureRef::Kind::Sprite && b.texture.page >= 0 &&
            b.texture.page < static_cast<int>(SpriteAtlas::Instance().Pages().size()) &&
            !ahead_.count(b.texture.page) && ahead_.size() < kPagesAtOnce)
            ahead_[b.texture.page] = StartPage(b.texture.page);
}

// The sprite pages the first frame needs are unpacked and their mipmaps made side by side (or were, by
// PreparePages), then uploaded in order.
void UIRenderer::UploadDuePages(const std::vector<DrawBatch>& batches) {
    // Each page once, in the order the batches first use it, so a page shared by many batches is
    // made once.
    std::vector<int> due;
    for (const DrawBatch& b : batches)
        if (b.texture.kind == TextureRef::Kind::Sprite && SpritePageDue(b.texture.page) &&
            std::find(due.begin(), due.end(), b.texture.page) == due.end())
            due.push_back(b.texture.page);
    SpriteAtlas& atlas = SpriteAtlas::Instance();
    std::vector<std::future<MipLevels>> made(due.size());
    std::size_t started = 0;
    const auto start = [&] {
        const int page = due[started];
        auto it = ahead_.find(page);
        // A page begun by PreparePages hands over its future and is not started again. Its entry
        // leaves `ahead_`, so the clean-up at the end does not release it a second time.
        made[started++] = it != ahead_.end() ? std::move(it->second) : StartPage(page);
        if (it != ahead_.end()) ahead_.erase(it);
    };
    while (started < due.size() && started < kPagesAtOnce) start();
    for (std::size_t i = 0; i < due.size(); ++i) {
        const MipLevels levels = made[i].get();
        // Keeps the threads busy while this page uploads. With five pages due, 0 to 2 start at
        // once, 3 starts when 0 is made and 4 when 1 is.
        if (started < due.size()) start();
        PageTexture& t = spritePages_[due[i]];
        Upload(t.texture, t.version, atlas.PagePixels(due[i]), true, &levels);
        // Only after the upload, which still reads the full-size pixels; the future holds just the
        // smaller levels made from them.
        atlas.ReleasePixels(due[i]);
    }
    // Pages got ready for a frame that then did not draw them go back to being packed.
    for (auto& [page, levels] : ahead_) {
        // The thread may still be reading the pixels, so they must not be released before it ends.
        levels.wait();
        if (SpritePageDue(page)) atlas.ReleasePixels(page);
    }
    ahead_.clear();
}

unsigned UIRenderer::TextureFor(const TextureRef& ref) {
    if (ref.kind == TextureRef::Kind::Sprite) {
        const auto& pages = SpriteAtlas::Instance().Pages();
        if (ref.page < 0 || ref.page >= static_cast<int>(pages.size())) return white_;
        PageTexture& t = spritePages_[ref.page];
        // The version is checked before PagePixels is called, so a page that is up to date is not
        // asked for its pixels again.
        if (t.version != pages[ref.page].version || !t.texture) {
            Upload(t.texture, t.version, SpriteAtlas::Instance().PagePixels(ref.page), true);
            SpriteAtlas::Instance().ReleasePixels(ref.page);
        }
        return t.texture;
    }
    if (ref.kind == TextureRef::Kind::Glyph) {
        const auto& pages = Fonts::GlyphPages().Pages();
        if (ref.page < 0 || ref.page >= static_cast<int>(pages.size())) return white_;
        PageTexture& t = glyphPages_[ref.page];
        // Upload checks the version itself, so a glyph page is sent again only after it has
        // changed.
        Upload(t.texture, t.version, pages[ref.page], false);
        return t.texture;
    }
    return white_;
}

// A page redrawn in place changes pixels while the vertices stay the same, which Damage cannot
// see. One stale texture therefore makes the whole comparison unusable. Pages not uploaded yet do
// not count.
bool UIRenderer::PagesCurrent() const {
    const auto current = [](const std::map<int, PageTexture>& uploaded, const std::vector<ImagePage>& pages) {
        for (const auto& [i, t] : uploaded)
            if (i < static_cast<int>(pages.size()) && pages[i].version != t.version) return false;
        return true;
    };
    return current(spritePages_, SpriteAtlas::Instance().Pages()) && current(glyphPages_, Fonts::GlyphPages().Pages());
}

namespace {

// Pixels added round a triangle's box: smoothing at its edges and rounding.
constexpr int kPad = 2;

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs a redraw but misses no
// change.
bool SameVertices(const UIVertex* a, const UIVertex* b, int count) {
    return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(UIVertex)) == 0;
}

bool SameKind(const DrawBatch& a, const DrawBatch& b) {
    // The clip of an unclipped batch means nothing, so it is compared only when both are clipped.
    // Position and count in the list are left to the caller.
    return a.texture == b.texture && a.clipped == b.clipped && (!a.clipped || a.clip == b.clip) && a.root == b.root;
}

// Where triangles [from, to) of a batch land in the window.
PixelRect Reach(const std::vector<UIVertex>& vertices, const DrawBatch& batch, const glm::mat4& viewProjection,
                int from, int to, const glm::ivec4& viewport) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int v = batch.first + from * 3; v < batch.first + to * 3; ++v) {
        const glm::vec4 clip = viewProjection * glm::vec4(vertices[v].position, 1.0f);
        const glm::vec2 ndc = std::abs(clip.w) > 1e-6f ? glm::vec2(clip) / clip.w : glm::vec2(clip);
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // No triangles in the range: the box is still inside out.
    if (lo.x > hi.x) return {0, 0, 0, 0};
    const auto pixel = [](float ndc, int origin, int size) {
        // Clamped to one pixel outside the viewport before the cast to int, which a corner far off
        // screen could overflow. Across 800 pixels from 0, an ndc of 0.5 lands at 0.75 * 800 =
        // 600.
        return std::clamp(origin + (static_cast<double>(ndc) * 0.5 + 0.5) * size, origin - 1.0, origin + size + 1.0);
    };
    // Rounded outwards and then padded: corners at 200 and 600 give 198 to 602. Rows count from
    // the bottom, as in GL.
    PixelRect r{static_cast<int>(std::floor(pixel(lo.x, viewport.x, viewport.z))) - kPad,
                static_cast<int>(std::floor(pixel(lo.y, viewport.y, viewport.w))) - kPad,
                static_cast<int>(std::ceil(pixel(hi.x, viewport.x, viewport.z))) + kPad,
                static_cast<int>(std::ceil(pixel(hi.y, viewport.y, viewport.w))) + kPad};
    // In an area 600 high starting at 0, a clip from 100 to 250 down from the top becomes rows 350
    // to 500 up from the bottom.
    if (batch.clipped) {
        // The clip rectangle runs top-down in the game's area.
        const PixelRect c{viewport.x + static_cast<int>(std::floor(batch.clip.x)),
                          viewport.y + viewport.w - static_cast<int>(std::ceil(batch.clip.w)),
                          viewport.x + static_cast<int>(std::ceil(batch.clip.z)),
                          viewport.y + viewport.w - static_cast<int>(std::floor(batch.clip.y))};
        r = {std::max(r.x, c.x), std::max(r.y, c.y), std::min(r.z, c.z), std::min(r.w, c.w)};
    }
    return r;
}

}  // namespace

// When it returns false, `rects` is untouched and the changes are unknown, so the whole window has
// to be drawn. Must run before the frame's Draw, which overwrites the copy compared with here.
bool UIRenderer::PrepareDamage(int width, int height, std::vector<PixelRect>& rects) {
    UIRoot::SetScreenSize(width, height);
    Build(list_, true);
    ++listVersion_;
    // This stamp and the size let Draw recognise the list as its own and skip a second Build.
    preparedFrame_ = Time::frameCount;
    preparedWidth_ = width;
    preparedHeight_ = height;
    const glm::ivec2 size = UIRoot::ScreenSize();
    const glm::ivec4 viewport{Screen::originX, Screen::originY, size.x, size.y};
    // Anything that moves or recolours pixels without changing a vertex is ruled out here: window
    // size, game area, root views and texture contents.
    const bool known = shownKnown_ && width == shownWidth_ && height == shownHeight_ && viewport == shownViewport_ &&
                       list_.roots == shownRoots_ && PagesCurrent();
    if (known) Damage(rects);
    return known;
}

// Batches the same at the start and at the end are left out; of those between, triangles that differ (or
// all of them, when the batches themselves changed).
void UIRenderer::Damage(std::vector<PixelRect>& rects) const {
    const std::vector<DrawBatch>& a = shownBatches_;
    const std::vector<DrawBatch>& b = list_.batches;
    const std::vector<UIVertex>& va = shownVertices_;
    const std::vector<UIVertex>& vb = list_.vertices;
    const glm::ivec4 viewport = shownViewport_;
    const auto same = [&](const DrawBatch& x, const DrawBatch& y) {
        // The counts are compared first, so the vertex comparison stays inside both batches.
        return SameKind(x, y) && x.count == y.count && SameVertices(&va[x.first], &vb[y.first], x.count);
    };
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && same(a[head], b[head])) ++head;
    std::size_t tail = 0;
    // Stops short of the head, so no batch is counted at both ends. Going from three equal batches
    // to four gives head 3 and tail 0, leaving one new batch.
    while (tail < a.size() - head && tail < b.size() - head && same(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
        ++tail;
    const std::size_t na = a.size() - head - tail, nb = b.size() - head - tail;
    const std::size_t before = rects.size();
    const auto add = [&](const std::vector<UIVertex>& v, const DrawBatch& batch, int from, int to) {
        // The current views serve for the old triangles too, since PrepareDamage got here only
        // with equal roots.
        if (from < to) rects.push_back(Reach(v, batch, list_.roots[batch.root], from, to, viewport));
    };
    // Batches are compared one to one only if every pair has the same texture, clip and root;
    // otherwise all the triangles between count as changed.
    bool paired = na == nb;
    for (std::size_t k = 0; paired && k < na; ++k) paired = SameKind(a[head + k], b[head + k]);
    for (std::size_t k = 0; k < std::max(na, nb); ++k) {
        if (!paired) {
            if (k < na) add(va, a[head + k], 0, a[head + k].count / 3);
            if (k < nb) add(vb, b[head + k], 0, b[head + k].count / 3);
            continue;
        }
        const DrawBatch& x = a[head + k];
        const DrawBatch& y = b[head + k];
        const int tx = x.count / 3, ty = y.count / 3;
        const auto tri = [&](int i, int j) { return SameVertices(&va[x.first + i * 3], &vb[y.first + j * 3], 3); };
        if (tx == ty) {
            // Runs of differing triangles, each one box.
            for (int t = 0; t < tx;) {
                if (tri(t, t)) {
                    ++t;
                    continue;
                }
                int end = t + 1;
                while (end < tx && !tri(end, end)) ++end;
                // Both places are needed: the old one to uncover what was behind, the new one to
                // show the triangles.
                add(va, x, t, end);
                add(vb, y, t, end);
                t = end;
            }
        } else {
            // Triangles were added or removed, so equal ones are matched from both ends. If 10
            // become 12 by two inserted after the fourth, lead is 4 and trail 6: nothing of the
            // old, 4 to 6 of the new.
            int lead = 0;
            while (lead < tx && lead < ty && tri(lead, lead)) ++lead;
            int trail = 0;
            while (trail < tx - lead && trail < ty - lead && tri(tx - 1 - trail, ty - 1 - trail)) ++trail;
            add(va, x, lead, tx - trail);
            add(vb, y, lead, ty - trail);
        }
    }
    // Many small boxes (a label's letters) cost more to merge than to draw as one.
    constexpr std::size_t kMost = 64;
    // Only the boxes added by this call are merged; those already in `rects` stay as they were.
    if (rects.size() - before > kMost) {
        PixelRect all = rects[before];
        for (std::size_t i = before; i < rects.size(); ++i)
            all = {std::min(all.x, rects[i].x), std::min(all.y, rects[i].y), std::max(all.z, rects[i].z),
                   std::max(all.w, rects[i].w)};
        rects.resize(before);
        rects.push_back(all);
    }
}

// Where each triangle of the list goes. A triangle where it was when last worked out (same corners, batch
// view and clip) is where it was.
void UIRenderer::WorkOutReach() {
    // One box per triangle, found by its first vertex divided by 3, so every batch has to start at
    // a multiple of 3.
    nextReach_.assign(list_.vertices.size() / 3, PixelRect{0});
    const bool sameViewport = reachViewport_ == shownViewport_;
    for (std::size_t bi = 0; bi < list_.batches.size(); ++bi) {
        const DrawBatch& b = list_.batches[bi];
        const DrawBatch* was = sameViewport && bi < reachBatches_.size() ? &reachBatches_[bi] : nullptr;
        // The views are compared as matrices and not by index, because the roots may have been
        // renumbered.
        if (was && (was->clipped != b.clipped || (b.clipped && was->clip != b.clip) ||
                    reachRoots_[was->root] != list_.roots[b.root]))
            was = nullptr;
        for (int t = 0; t < b.count / 3; ++t) {
            const int v = b.first + t * 3;
            // The old box is looked up under the same index, so the triangle must sit at the same
            // place in the list and have been part of this same batch.
            const bool same = was && v >= was->first && v + 3 <= was->first + was->count &&
                              SameVertices(&reachVertices_[v], &list_.vertices[v], 3);
            nextReach_[v / 3] = same
                                    ? reach_[v / 3]
                                    : Reach(list_.vertices, b, list_.roots[b.root], t, t + 1, shownViewport_);
        }
    }
    // The old boxes are read while the new ones are written, hence two arrays; swapping them keeps
    // their memory for the next time.
    reach_.swap(nextReach_);
    reachVertices_ = list_.vertices;
    reachBatches_ = list_.batches;
    reachRoots_ = list_.roots;
    reachViewport_ = shownViewport_;
    reachOf_ = listVersion_;
}

void UIRenderer::Draw(int windowWidth, int windowHeight) {
    if (preparedFrame_ != Time::frameCount || preparedWidth_ != windowWidth || preparedHeight_ != windowHeight) {
        UIRoot::SetScreenSize(windowWidth, windowHeight);
        Build(list_, true);
        ++listVersion_;
        // Marks the list as not prepared, so another Draw in this frame builds again and does not
        // show a stale list.
        preparedFrame_ = -1;
    }
    // The game's area of the window (bars around it when its shape is outside what the layouts take).
    const glm::ivec2 size = UIRoot::ScreenSize();
    const int width = size.x, height = size.y;
    const int originX = Screen::originX, originY = Screen::originY;
    // A prepared frame drawn in parts is copied once, by its first part. A list built here is
    // copied on each call.
    if (shownFrame_ != Time::frameCount || preparedFrame_ != Time::frameCount) {
        shownVertices_ = list_.vertices;
        shownBatches_ = list_.batches;
        shownRoots_ = list_.roots;
        shownFrame_ = preparedFrame_ == Time::frameCount ? Time::frameCount : -1;
    }
    shownWidth_ = windowWidth;
    shownHeight_ = windowHeight;
    shownViewport_ = {originX, originY, width, height};
    // Set before the early return below: an interface with nothing in it is also a known state to
    // compare with.
    shownKnown_ = true;
    // A frame drawn in parts hands the driver only the triangles that reach into the part.
    const std::vector<UIVertex>* vertices = &list_.vertices;
    const std::vector<DrawBatch>* batches = &list_.batches;
    if (FrameTarget::Limited()) {
        if (reachOf_ != listVersion_) WorkOutReach();  // once for all the parts of a frame
        partVertices_.clear();
        partBatches_.clear();
        std::size_t triangle = 0;
        for (const DrawBatch& b : list_.batches) {
            // Texture, clip and root carry over, while the start and count are set anew for the
            // shorter vertex list.
            DrawBatch part = b;
            part.first = static_cast<int>(partVertices_.size());
            part.count = 0;
            for (int t = 0; t < b.count / 3; ++t) {
                // Counts on across batches, also for triangles left out. This needs the batches to
                // follow each other in the vertex list without gaps, as the boxes are stored by
                // vertex position.
                if (!FrameTarget::Touches(reach_[triangle++])) continue;
                partVertices_.insert(partVertices_.end(), list_.vertices.begin() + b.first + t * 3,
                                     list_.vertices.begin() + b.first + t * 3 + 3);
                part.count += 3;
            }
            if (part.count) partBatches_.push_back(part);
        }
        vertices = &partVertices_;
        batches = &partBatches_;
    }
    drawCalls_ = 0;
    if (vertices->empty()) return;

    // The caller's switches, put back at the end. The viewport and blend function are not
    // restored.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glViewport(originX, originY, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // mirrored widgets (scale -1) turn their triangles round
    glEnable(GL_BLEND);
    // The colour is already multiplied by alpha, so it is added whole: half-covering white (0.5)
    // over 0.2 gives 0.5 + 0.2 * 0.5 = 0.6.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices->size() * sizeof(UIVertex)), vertices->data(),
                 GL_STREAM_DRAW);
    // The first frame makes its pages side by side; later ones, one at a time, hold less memory at once.
    if (!pagesMade_) UploadDuePages(*batches);
    pagesMade_ = true;
    // Matches no root, so the first batch sets the view; after that it changes only where the root
    // does.
    int root = -1;
    for (const DrawBatch& b : *batches) {
        if (b.root != root) {
            root = b.root;
            glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &list_.roots[root][0][0]);
        }
        if (b.clipped) {
            const int x0 = static_cast<int>(std::floor(b.clip.x)), x1 = static_cast<int>(std::ceil(b.clip.z));
            const int y0 = static_cast<int>(std::floor(b.clip.y)), y1 = static_cast<int>(std::ceil(b.clip.w));
            // GL counts rows from the bottom, so the clip's lower edge y1 becomes the smaller row.
            // The max keeps an inside-out clip at zero size.
            FrameTarget::Scissor({originX + x0, originY + height - y1, originX + std::max(x0, x1),
                                  originY + height - y1 + std::max(0, y1 - y0)});
        } else {
            FrameTarget::NoScissor();
        }
        // May still upload a page in the middle of the loop. That works on texture unit 0, made
        // active above, and this bind then sets the batch's texture.
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // Depth test and culling were turned off above and blending on, so each is touched only where
    // the caller had it the other way.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (!scissor || FrameTarget::Limited()) FrameTarget::NoScissor();
}

}  // namespace engine::ui
