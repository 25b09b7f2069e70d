/*
 * Draws the frame's list of camera passes with one OpenGL shader program, uploading meshes and
 * textures when their revision has changed. Draw builds the list, picks a multisampled target of
 * its own or the framebuffer already bound, draws the passes and resolves the result.
 * DrawOverInterface later draws the passes held back for it from that same list, so it has to come
 * after Draw. Both set up shared state in BeginPasses and put it back in EndPasses. The OpenGL
 * context must be current for construction, drawing and destruction alike.
 */
#include "engine/render/OpenGLRenderer.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Mipmaps.h"

namespace engine {
namespace {

// The attribute locations 0 to 3 must match those in SetAttributes. The normal leaves here at
// whatever length uNormal gives it, because the fragment shader normalizes it after interpolation
// anyway.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProj * world;
}
)";

// Soft two-tone light with a rim, so that low-poly shapes read clearly and look friendly.
const char* kFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uEmission;
uniform int uUnlit;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUV * uTexScale + uTexOffset);
    if (base.a < 0.004) discard;
    vec3 color = base.rgb;
    vec3 toCamera = normalize(uCameraPos - vWorld);
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (dot(n, toCamera) < -0.2) n = -n;
        float ndl = dot(n, -uLightDir);
        float lit = smoothstep(-0.05, 0.3, ndl) * 0.7 + max(ndl, 0.0) * 0.3;
        float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 3.0) * 0.22;
        vec3 shaded = base.rgb * (uAmbient + uLightColor * lit * 0.75) + vec3(rim);
        color = mix(shaded, base.rgb, uEmission);
    }
    if (uFog != 0) {
        float d = length(uCameraPos - vWorld);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

// Returns the shader even when it failed to compile: the error is logged, linking then fails and
// is logged too, and the constructor carries on. The caller deletes the shader.
unsigned Compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: a shader did not compile: ") + log);
    }
    return s;
}

// Records the layout of Vertex in the bound vertex array, together with the buffer bound to
// GL_ARRAY_BUFFER at that moment. Both must therefore be bound before the call. A change to Vertex
// or to the shader's inputs has to be repeated here.
void SetAttributes() {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
}

// Mesa's CPU rasterisers and the like, by the names they give themselves.
bool SoftwareDriver() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // With no name to judge by, the driver counts as hardware.
    if (!name) return false;
    const std::string renderer = name;
    // A part of the name is enough, since drivers add details such as a processor or library after
    // it. The match is case-sensitive.
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace

// The constructor issues OpenGL calls at once, so a context must already be current here.
std::unique_ptr<Renderer> Renderer::CreateOpenGL(int samples) {
    return std::make_unique<OpenGLRenderer>(samples);
}

OpenGLRenderer::OpenGLRenderer(int samples) {
    GLint windowSamples = 0;
    // GL_SAMPLES reports on the bound framebuffer, so the window's own has to be bound before
    // asking.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &windowSamples);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    software_ = SoftwareDriver();
    // Multisampling costs a CPU rasteriser dearly, so the automatic choice is none there and 4
    // samples elsewhere. An explicit number is kept even on a software driver.
    if (samples == kAutoSamples) samples = software_ ? 0 : 4;
    // Zero means no target of our own. That is the result when the window is already multisampled
    // or when 1 sample or fewer is asked for. Otherwise the driver's limit applies: 8 asked for
    // with a limit of 4 gives 4.
    samples_ = (windowSamples == 0 && samples > 1) ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Log::Error(std::string("renderer: the shader program did not link: ") + log);
    }
    // The shaders are still attached, so this only marks them; OpenGL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The braces fill u_ by position, so this list has to keep the order of its fields. A uniform
    // that the linked program lacks gets location -1, which the glUniform calls silently ignore.
    auto loc = [this](const char* name) { return glGetUniformLocation(program_, name); };
    u_ = {loc("uModel"),      loc("uViewProj"),  loc("uNormal"),   loc("uColor"),
          loc("uTex"),        loc("uTexOffset"), loc("uTexScale"), loc("uLightDir"),
          loc("uLightColor"), loc("uAmbient"),   loc("uEmission"), loc("uUnlit"),
          loc("uFog"),        loc("uFogColor"),  loc("uFogRange"), loc("uCameraPos")};

    // The buffer has no storage yet; BeginPasses allocates it. The vertex array refers to the
    // buffer by name, so later reallocation leaves these attributes valid.
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    SetAttributes();
    glBindVertexArray(0);

    // Stands in where an item has no texture: the shader multiplies by the sampled colour, and
    // white leaves the others unchanged.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With only level 0 present the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

OpenGLRenderer::~OpenGLRenderer() {
    // Takes the names still waiting, as no later Draw of this renderer will do so.
    FreePending();
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    glDeleteProgram(program_);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteTextures(1, &whiteTexture_);
}

// Deletes the OpenGL names collected in gpu's pending lists. It runs at the start of Draw and in
// the destructor, places where the context has to be current.
void OpenGLRenderer::FreePending() {
    gpu::Pending p = gpu::TakePending();
    if (!p.vaos.empty()) glDeleteVertexArrays(static_cast<GLsizei>(p.vaos.size()), p.vaos.data());
    if (!p.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(p.buffers.size()), p.buffers.data());
    if (!p.textures.empty()) glDeleteTextures(static_cast<GLsizei>(p.textures.size()), p.textures.data());
}

// Brings the mesh's buffers up to date and does nothing when the stored revision matches. Code
// that edits vertices or indices must therefore change the revision, or the old shape stays on
// screen. The names live in the mesh's GpuData, which can be written through a const mesh.
void OpenGLRenderer::Upload(const Mesh& mesh) {
    Mesh::Gpu& g = mesh.GpuData();
    if (g.vao && g.revision == mesh.Revision()) return;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    // The vertex array comes first because it remembers the index buffer bound while it is bound
    // itself. The vertex buffer is remembered only through SetAttributes below.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    SetAttributes();
    g.revision = mesh.Revision();
}

// Binds the texture to the active unit, which BeginPasses sets to 0, and sends its pixels only
// when the revision differs. The smooth and repeat settings are read in that same branch, so
// changing one takes effect with the next new revision.
unsigned OpenGLRenderer::Bind(const Texture* texture) {
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, whiteTexture_);
        return whiteTexture_;
    }
    Texture::Gpu& g = texture->GpuData();
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (g.revision != texture->Revision()) {
        if (texture->smooth)
            UploadWithMipmaps(texture->Width(), texture->Height(), texture->Pixels().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->Pixels().data());
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // The mipmap filter needs the full chain of levels that the smooth upload supplies. The
        // other path fills level 0 alone and so must use a filter that reads no further levels.
        if (texture->smooth) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        g.revision = texture->Revision();
    }
    return g.id;
}

// Order matters here: the target is chosen before BeginPasses, which needs to know whose
// coordinates to use, and resolved before EndPasses. The triangle count restarts only here, so
// passes drawn later by DrawOverInterface add to the same total.
void OpenGLRenderer::Draw(Engine& engine, int width, int height) {
    FreePending();
    BuildList(engine, width, height);
    triangles_ = 0;

    const bool own = BindTarget(width, height);
    const bool barred = BeginPasses(width, height, own);

    // With no passes there is no camera to clear the picture, so the previous frame's contents
    // would remain.
    if (list_.passes.empty()) {
        glClearColor(0.53f, 0.81f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (std::size_t i = 0; i < list_.passes.size(); ++i)
        if (!list_.passes[i].camera || !list_.passes[i].camera->overInterface) DrawPass(i);

    if (own) ResolveTarget(width, height);
    EndPasses(barred);
}

// Draws the overInterface passes that Draw skipped, straight into the bound framebuffer and
// without multisampling from our own target. The list is not rebuilt, so width and height should
// be those given to Draw.
void OpenGLRenderer::DrawOverInterface(int width, int height) {
    bool any = false;
    for (const CameraPass& pass : list_.passes) any = any || (pass.camera && pass.camera->overInterface);
    // Leaving early also spares the state changes and a second upload of the dynamic vertices.
    if (!any) return;
    const bool barred = BeginPasses(width, height, false);
    for (std::size_t i = 0; i < list_.passes.size(); ++i)
        if (list_.passes[i].camera && list_.passes[i].camera->overInterface) DrawPass(i);
    EndPasses(barred);
}

bool OpenGLRenderer::BeginPasses(int width, int height, bool own) {
    // Our own target is the game's area alone; drawing straight into the window keeps off its bars.
    const bool barred = !own && (Screen::originX != 0 || Screen::originY != 0);
    // Our own target starts at 0,0, while in the window the game's area starts at the screen
    // origin.
    glViewport(own ? 0 : Screen::originX, own ? 0 : Screen::originY, width, height);
    // The viewport does not limit glClear, so without the scissor a pass that clears would paint
    // over the bars as well.
    if (barred)
        FrameTarget::Scissor({Screen::originX, Screen::originY, Screen::originX + width, Screen::originY + height});
    // The glUniform calls act on the program in use, so this has to precede them.
    glUseProgram(program_);
    glUniform1i(u_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    const FrameLighting& l = list_.lighting;
    // The shader negates this direction, so it points from the light towards the scene. It must
    // not have zero length, which cannot be normalized.
    glUniform3fv(u_.lightDir, 1, glm::value_ptr(glm::normalize(l.lightDirection)));
    glUniform3fv(u_.lightColor, 1, glm::value_ptr(l.lightColor));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(glm::vec3(l.ambient)));
    glUniform1i(u_.fog, l.fog ? 1 : 0);
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(glm::vec3(l.fogColor)));
    // Fog grows linearly between the two distances: with 40 and 160, a point 100 away is (100 -
    // 40) / 120 = 0.5 fogged. The shader keeps the divisor at 0.001 or more, so equal distances
    // give a hard edge.
    glUniform2f(u_.fogRange, l.fogStart, l.fogEnd);

    if (!list_.dynamicVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        const std::size_t bytes = list_.dynamicVertices.size() * sizeof(Vertex);
        // Growing to twice the need avoids a reallocation for each small increase: 1000 bytes
        // reserve 2000, and a later frame of 1500 fits. The buffer never shrinks.
        if (bytes > dynamicCapacity_) {
            dynamicCapacity_ = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list_.dynamicVertices.data());
    }
    return barred;
}

// Returns to plain defaults, so that whatever draws next does not inherit our culling, winding,
// blending or depth settings. The depth mask must be on again, or a later depth clear would have
// no effect.
void OpenGLRenderer::EndPasses(bool barred) {
    if (barred) FrameTarget::NoScissor();
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
}

// Binds the multisampled target and returns true, or returns false when drawing goes straight to
// the framebuffer. Storage is made anew only when the size changes; the names are kept.
bool OpenGLRenderer::BindTarget(int width, int height) {
    if (samples_ <= 1 || width <= 0 || height <= 0) return false;
    if (!fbo_ || width != targetWidth_ || height != targetHeight_) {
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenRenderbuffers(1, &colorBuffer_);
            glGenRenderbuffers(1, &depthBuffer_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        // Colour and depth need the same number of samples, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("renderer: no multisampled target on this driver; drawing without smoothing");
            glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget::framebuffer);
            // Zero makes the first check fail from now on, so the attempt and its warning are not
            // repeated every frame.
            samples_ = 0;
            return false;
        }
        targetWidth_ = width;
        targetHeight_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return true;
}

void OpenGLRenderer::ResolveTarget(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FrameTarget::framebuffer);
    // Copying from a multisampled framebuffer averages the samples, and both rectangles must be
    // the same size for that. An 800 by 600 frame with origin 0,60 lands on 0,60 to 800,660. Depth
    // is not copied.
    glBlitFramebuffer(0, 0, width, height, Screen::originX, Screen::originY, Screen::originX + width,
                      Screen::originY + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, FrameTarget::framebuffer);
    // What is drawn next (the interface) starts from a clear depth, as it would without our own target.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Draws one camera's view: clears what the pass asks for, then opaque items, then transparent ones
// in list order. The index is also what Touches uses to find the pass.
void OpenGLRenderer::DrawPass(std::size_t index) {
    const CameraPass& pass = list_.passes[index];
    GLbitfield clear = 0;
    if (pass.clearColor) {
        glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
    // glClear respects the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    if (clear) glClear(clear);

    const glm::mat4 viewProj = pass.projection * pass.view;
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u_.cameraPos, 1, glm::value_ptr(pass.position));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Shapes are wound counter-clockwise seen from outside in the left-handed world; the view's flip of z
    // makes that clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // A frame drawn in parts leaves out what lies wholly outside the part.
    for (std::size_t i = 0; i < pass.opaque.size(); ++i)
        if (Touches(index, i)) DrawItem(pass, pass.opaque[i]);

    // Transparent items still test depth, so opaque shapes in front hide them. They do not write
    // it, so one transparent item cannot cut out another drawn after it.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < pass.transparent.size(); ++i) {
        const engine::DrawItem& item = pass.transparent[i];
        // Touches numbers a pass's items in one run, opaque first: after 10 opaque items,
        // transparent item 2 is number 12.
        if (!Touches(index, pass.opaque.size() + i)) continue;
        // Additive items only brighten what is behind them. The others blend by alpha, with
        // separate factors for the alpha channel so that an opaque background stays opaque: 0.5
        // over 1.0 gives 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
        if (item.additive || (item.material && item.material->additive))
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawItem(pass, item);
    }
    glDepthMask(GL_TRUE);
}

// Draws either a mesh with its material or a run of the frame's dynamic vertices. Each branch sets
// all the per-item uniforms and the culling, because values from the previous item would otherwise
// carry over.
void OpenGLRenderer::DrawItem(const CameraPass& pass, const engine::DrawItem& item) {
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretching x by 2
    // turns the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5,
    // 1, 0); their dot product stays 0.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(u_.normal, 1, GL_FALSE, glm::value_ptr(normal));
    if (item.mesh) {
        // An item with a mesh has to carry a material as well.
        const Material& m = *item.material;
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        const glm::vec4 color = m.color * item.tint;
        glUniform4fv(u_.color, 1, glm::value_ptr(color));
        glUniform2fv(u_.texOffset, 1, glm::value_ptr(m.mainTextureOffset));
        glUniform2fv(u_.texScale, 1, glm::value_ptr(m.mainTextureScale));
        glUniform1f(u_.emission, m.emission);
        glUniform1i(u_.unlit, m.unlit ? 1 : 0);
        Bind(m.mainTexture.get());
        // Upload leaves its vertex array bound only when it sends data, so the next line binds it
        // in either case.
        Upload(*item.mesh);
        glBindVertexArray(item.mesh->GpuData().vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.mesh->indices.size()), GL_UNSIGNED_INT,
                       nullptr);
        triangles_ += item.mesh->TriangleCount();
        return;
    }
    // Dynamic vertices bring their own colours, so the uniforms are neutral. Both sides show, and
    // unlit skips the lighting and its normals; fog still applies.
    glDisable(GL_CULL_FACE);
    glUniform4f(u_.color, 1, 1, 1, 1);
    glUniform2f(u_.texOffset, 0, 0);
    glUniform2f(u_.texScale, 1, 1);
    glUniform1f(u_.emission, 1.0f);
    glUniform1i(u_.unlit, 1);
    Bind(item.texture);
    glBindVertexArray(dynamicVao_);
    // First and count are in vertices, and first is an offset into the one buffer that BeginPasses
    // filled for the frame.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(item.first), static_cast<GLsizei>(item.count));
    triangles_ += static_cast<int>(item.count / 3);
}

}  // namespace engine
