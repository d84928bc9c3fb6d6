/*
 * Draws frames with OpenGL into an offscreen framebuffer, then resolves its samples for reading
 * back or showing in the window. A frame runs BeginFrame(), then BeginView(), Draw() and EndView()
 * for each view, then DrawOverlay() and EndFrame(). Draw() just queues items; EndView() sends
 * them, merging equal neighbours into instanced calls when that is on. Meshes and textures are
 * uploaded when first drawn, again when their version changes, and deleted after a long time
 * unused. The GL context must be current for all of it, construction and destruction included.
 */
#include "platform/render/gl/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/ClipSpace.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/DriverLeaks.h"
#include "platform/render/gl/GlProgram.h"

namespace engine {

namespace {

// One interleaved vertex of 36 bytes, read by attributes 0 to 3. Upload() takes the offsets from
// this struct, so fields can move, but a changed type or count needs its EnableAttribute() call
// changed too.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

// What may differ between the draws of one batch: 24 floats or 96 bytes, read as six attributes of
// four floats.
struct Instance {
    float model[16];
    float baseColor[4];
    float emission[4];  // alpha: smoothness
};

// A vertex array with its vertex and index buffers.
struct IndexedArrays {
    GLuint vao = 0, vbo = 0, ebo = 0;
};

struct GpuMesh {
    IndexedArrays arrays;
    // The Mesh::version() that was uploaded; a difference triggers a new upload.
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    // Counted in indices, not bytes, with one entry per submesh.
    std::vector<GLuint> submeshFirst, submeshCount;
};

struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// Colours are authored gamma-encoded; lighting works in linear light.
float Linear(float c) {
    // Raising to the power 2.2 turns 0.5 into about 0.22. Negative input becomes 0, since pow()
    // would give NaN for it; values above 1 pass through.
    return std::pow(std::max(c, 0.f), 2.2f);
}

void* Offset(size_t bytes) {
    // With a buffer bound, GL takes these pointer parameters as byte offsets into that buffer.
    return reinterpret_cast<void*>(bytes);
}

// Makes the arrays and leaves them bound, for their attributes to be set.
void Create(IndexedArrays& a) {
    glGenVertexArrays(1, &a.vao);
    glGenBuffers(1, &a.vbo);
    glGenBuffers(1, &a.ebo);
    // The vertex array has to be bound before the index buffer, because it records that binding.
    // The GL_ARRAY_BUFFER binding is not recorded; each attribute remembers the buffer bound when
    // it was set.
    glBindVertexArray(a.vao);
    glBindBuffer(GL_ARRAY_BUFFER, a.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ebo);
}

void Delete(IndexedArrays& a) {
    glDeleteVertexArrays(1, &a.vao);
    glDeleteBuffers(1, &a.vbo);
    glDeleteBuffers(1, &a.ebo);
}

// Vertex attribute `index` read from the bound buffer: `size` values of `type` at `offset`;
// bytes are read as 0..1.
void EnableAttribute(GLuint index, GLint size, GLenum type, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, type == GL_FLOAT ? GL_FALSE : GL_TRUE, stride,
                          Offset(offset));
}

// A renderbuffer of `format` with `samples` to a pixel (0: a plain one), left bound.
GLuint MakeRenderbuffer(GLenum format, int samples, int w, int h) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    return rb;
}

// A framebuffer drawing into `color` and, when not 0, `depth`; left bound.
GLuint MakeFramebuffer(GLuint color, GLuint depth) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return fbo;
}

// Copies the colour of one framebuffer to another of the same size.
void Blit(GLuint from, GLuint to, int w, int h) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // When the source is multisampled, this copy also merges its samples into one value per pixel,
    // which requires equal sizes.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// A colour uniform in linear light, scaled by `intensity`.
void SetLinearColor(GLint uniform, ColorRGBA c, float intensity) {
    // Intensity is applied after the conversion, so doubling it doubles the light.
    glUniform3f(uniform, Linear(c.r) * intensity, Linear(c.g) * intensity, Linear(c.b) * intensity);
}

// Evict() runs every 60 frames, so an unused entry goes after 301 to 360 frames.
constexpr uint64_t kEvictAfterFrames = 300;
// First location after the four vertex attributes; the instance data takes 4 to 9.
constexpr GLuint kInstanceAttrib = 4;

}  // namespace

// Owns the GL objects and the queue of the current view. Scratch vectors live here so that their
// memory is reused from one frame to the next.
struct GlBackend::Impl {
    GlBackendOptions options;
    gl::Program mesh, background, overlay;
    GLint uViewProjection = -1, uLit = -1, uLightDirection = -1, uLightColor = -1, uSkyColor = -1,
          uGroundColor = -1, uCameraPosition = -1, uMeshTexture = -1;
    GLint uBottom = -1, uTop = -1;
    GLint uScreen = -1, uText = -1, uOutlineColor = -1, uOutlineWidth = -1, uOverlayTexture = -1;

    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int width = 0, height = 0, samples = 0;
    // Set once EndFrame() has resolved a picture and cleared when the targets are destroyed, so
    // ReadPixels() does not return an undrawn buffer.
    bool haveFrame = false;

    // Has no attributes; a core profile needs some vertex array bound even to draw without vertex
    // data.
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    // In bytes, not instances.
    size_t instanceCapacity = 0;
    IndexedArrays overlayArrays;

    // Keyed by id rather than address, so a new mesh placed where an old one was freed is not
    // mistaken for it.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::vector<DrawItem> items;
    std::vector<Instance> instances;
    std::vector<GpuVertex> scratch;
    std::vector<GLuint> scratchIndices;
    ViewInfo view;
    uint64_t frame = 0;
    int drawCalls = 0;

    Impl(GlBackendOptions o);
    ~Impl();
    void EnsureTargets(int w, int h);
    void DestroyTargets();
    GpuMesh& Upload(const Mesh& m);
    GLuint TextureFor(const Texture* t);
    void BindInstanceAttributes(size_t firstInstance);
    void SetConstantInstance(const DrawItem& item);
    void FlushItems();
    void Evict();
};

GlBackend::Impl::Impl(GlBackendOptions o) : options(o) {
    mesh = gl::Program("mesh", gl::kMeshVertexShader, gl::kMeshFragmentShader);
    background =
        gl::Program("background", gl::kBackgroundVertexShader, gl::kBackgroundFragmentShader);
    overlay = gl::Program("overlay", gl::kOverlayVertexShader, gl::kOverlayFragmentShader);
    // Locations are looked up once, as they stay fixed for a linked program. GL ignores a write to
    // location -1, so a uniform the shader does not use does no harm.
    uViewProjection = mesh.Uniform("uViewProjection");
    uLit = mesh.Uniform("uLit");
    uLightDirection = mesh.Uniform("uLightDirection");
    uLightColor = mesh.Uniform("uLightColor");
    uSkyColor = mesh.Uniform("uSkyColor");
    uGroundColor = mesh.Uniform("uGroundColor");
    uCameraPosition = mesh.Uniform("uCameraPosition");
    uMeshTexture = mesh.Uniform("uTexture");
    uBottom = background.Uniform("uBottom");
    uTop = background.Uniform("uTop");
    uScreen = overlay.Uniform("uScreen");
    uText = overlay.Uniform("uText");
    uOutlineColor = overlay.Uniform("uOutlineColor");
    uOutlineWidth = overlay.Uniform("uOutlineWidth");
    uOverlayTexture = overlay.Uniform("uTexture");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    Create(overlayArrays);
    constexpr GLsizei kOverlayStride = sizeof(OverlayVertex);
    // Create() left the overlay's vertex array bound, and these calls are recorded in it. Each
    // names the first member of a group, so x and y, u and v, and the four colour bytes must stay
    // adjacent.
    EnableAttribute(0, 2, GL_FLOAT, kOverlayStride, offsetof(OverlayVertex, x));
    EnableAttribute(1, 2, GL_FLOAT, kOverlayStride, offsetof(OverlayVertex, u));
    EnableAttribute(2, 4, GL_UNSIGNED_BYTE, kOverlayStride, offsetof(OverlayVertex, r));
    glBindVertexArray(0);
    // Rows are tightly packed. With the default alignment of 4, a single-channel texture 5 pixels
    // wide would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the driver allows 4 gives 4; 0 or less means no multisampling.
    samples = std::clamp(options.samples, 0, static_cast<int>(maxSamples));
}

GlBackend::Impl::~Impl() {
    DestroyTargets();
    for (auto& [id, m] : meshes) Delete(m.arrays);
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteBuffers(1, &instanceVbo);
    Delete(overlayArrays);
}

void GlBackend::Impl::DestroyTargets() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    GLuint rbs[3] = {sceneColor, sceneDepth, resolveColor};
    // GL skips zeros here, so this also works before any target was made.
    glDeleteRenderbuffers(3, rbs);
    sceneFbo = resolveFbo = sceneColor = sceneDepth = resolveColor = 0;
    haveFrame = false;
}

void GlBackend::Impl::EnsureTargets(int w, int h) {
    // The test of sceneFbo covers the first call and targets that were destroyed, when the size
    // alone could match.
    if (w == width && h == height && sceneFbo) return;
    DestroyTargets();
    width = w;
    height = h;
    sceneColor = MakeRenderbuffer(GL_RGBA8, samples, w, h);
    sceneDepth = MakeRenderbuffer(GL_DEPTH_COMPONENT24, samples, w, h);
    sceneFbo = MakeFramebuffer(sceneColor, sceneDepth);
    // Checks the framebuffer that MakeFramebuffer() has just left bound.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("the scene framebuffer ({} x {}, {} samples) is incomplete", w, h, samples);
    // The resolved copy has one sample per pixel, as glReadPixels() cannot read a multisampled
    // framebuffer, and needs no depth because just colour is copied.
    resolveColor = MakeRenderbuffer(GL_RGBA8, 0, w, h);
    resolveFbo = MakeFramebuffer(resolveColor, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("the resolve framebuffer ({} x {}) is incomplete", w, h);
}

// Returns the uploaded copy of `m`, refreshing it if its version changed. The reference stays
// valid while other meshes are added, until Evict() erases the entry. The vertex array is not
// bound when nothing had to be uploaded, so callers bind it themselves.
GpuMesh& GlBackend::Impl::Upload(const Mesh& m) {
    GpuMesh& g = meshes[m.id()];
    g.lastUsed = frame;
    if (g.arrays.vao && g.version == m.version()) return g;
    if (!g.arrays.vao) {
        Create(g.arrays);
        constexpr GLsizei kStride = sizeof(GpuVertex);
        EnableAttribute(0, 3, GL_FLOAT, kStride, offsetof(GpuVertex, position));
        EnableAttribute(1, 3, GL_FLOAT, kStride, offsetof(GpuVertex, normal));
        EnableAttribute(2, 2, GL_FLOAT, kStride, offsetof(GpuVertex, uv));
        EnableAttribute(3, 4, GL_UNSIGNED_BYTE, kStride, offsetof(GpuVertex, color));
        // Makes the instance attributes advance once per instance instead of once per vertex. The
        // setting is stored in the vertex array, so once is enough; BindInstanceAttributes()
        // supplies the pointers.
        for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + 6; ++a) glVertexAttribDivisor(a, 1);
    } else {
        // Binding the vertex array brings back its index buffer too, but the vertex buffer needs a
        // bind of its own.
        glBindVertexArray(g.arrays.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.arrays.vbo);
    }
    const auto& pos = m.vertices();
    const auto& nrm = m.normals();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    scratch.resize(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        GpuVertex& v = scratch[i];
        v.position[0] = pos[i].x;
        v.position[1] = pos[i].y;
        v.position[2] = pos[i].z;
        // Arrays shorter than the positions are filled in: normals face -Z, texture coordinates
        // get a default Vec2 and colours are white.
        Vec3 n = i < nrm.size() ? nrm[i] : Vec3{0, 0, -1};
        v.normal[0] = n.x;
        v.normal[1] = n.y;
        v.normal[2] = n.z;
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        v.uv[0] = t.x;
        v.uv[1] = t.y;
        ColorRGBA c = i < col.size() ? col[i] : ColorRGBA::White();
        v.color[0] = Byte(c.r);
        v.color[1] = Byte(c.g);
        v.color[2] = Byte(c.b);
        v.color[3] = Byte(c.a);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(GpuVertex)),
                 scratch.data(), GL_DYNAMIC_DRAW);
    scratchIndices.clear();
    g.submeshFirst.clear();
    g.submeshCount.clear();
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& idx = m.GetTriangles(s);
        // Submeshes go one after another into a single index buffer. With 6 and 3 indices, the
        // starts are 0 and 6.
        g.submeshFirst.push_back(static_cast<GLuint>(scratchIndices.size()));
        g.submeshCount.push_back(static_cast<GLuint>(idx.size()));
        scratchIndices.insert(scratchIndices.end(), idx.begin(), idx.end());
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(scratchIndices.size() * sizeof(GLuint)),
                 scratchIndices.data(), GL_DYNAMIC_DRAW);
    g.version = m.version();
    return g;
}

// Returns the GL name for `t`, or for the white texture when it is null. An upload binds it on the
// active unit, so callers select unit 0 first and still bind the result themselves. Filter, wrap
// and mipmap settings are read during an upload, so changing them takes effect after Apply().
GLuint GlBackend::Impl::TextureFor(const Texture* t) {
    if (!t) t = Texture::White().get();
    GpuTexture& g = textures[t->id()];
    g.lastUsed = frame;
    if (g.id && g.version == t->version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    bool r8 = t->format() == TextureFormat::R8;
    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                 r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    bool linear = t->filterMode == FilterMode::Bilinear;
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Must be set even without mipmaps: GL's default minifying filter expects them, and a texture
    // lacking them would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                               : (linear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t->version();
    return g.id;
}

// Points the bound vertex array at the instances from `firstInstance` on, so a batch can start
// anywhere without a base-instance draw call. For instance 3 the base is 3 * 96 = 288: the matrix
// is read at 288, 304, 320 and 336, the base colour at 352 and the emission at 368.
void GlBackend::Impl::BindInstanceAttributes(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    size_t base = firstInstance * sizeof(Instance);
    constexpr GLsizei kStride = sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
        EnableAttribute(kInstanceAttrib + c, 4, GL_FLOAT, kStride,
                        base + offsetof(Instance, model) + c * 16);
    EnableAttribute(kInstanceAttrib + 4, 4, GL_FLOAT, kStride,
                    base + offsetof(Instance, baseColor));
    EnableAttribute(kInstanceAttrib + 5, 4, GL_FLOAT, kStride, base + offsetof(Instance, emission));
}

void GlBackend::Impl::SetConstantInstance(const DrawItem& item) {
    // With its array disabled, an attribute takes the constant set below for all vertices. The
    // vertex array may still have these enabled from a draw made while instancing was on.
    for (GLuint c = 0; c < 6; ++c) glDisableVertexAttribArray(kInstanceAttrib + c);
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kInstanceAttrib + c, item.model.m + c * 4);
    glVertexAttrib4f(kInstanceAttrib + 4, item.baseColor.r, item.baseColor.g, item.baseColor.b,
                     item.baseColor.a);
    glVertexAttrib4f(kInstanceAttrib + 5, item.emissionColor.r, item.emissionColor.g,
                     item.emissionColor.b, item.smoothness);
}

namespace {

// Transform, colours and smoothness are left out because they travel in Instance. Anything that is
// a uniform, a binding or GL state has to be compared here.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.submesh == b.submesh && a.texture == b.texture &&
           a.shader == b.shader && a.blend == b.blend && a.doubleSided == b.doubleSided;
}

void ApplyState(const DrawItem& item) {
    if (item.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    switch (item.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 *
            // 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against depth but do not write it, so they do not
            // hide what is drawn behind them later.
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds light to the colour and leaves the stored alpha unchanged.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

}  // namespace

// Sends the view's queue in the order Draw() received it, which keeps blended items in their
// sorted order.
void GlBackend::Impl::FlushItems() {
    if (items.empty() || !mesh.id()) return;
    glUseProgram(mesh.id());
    glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, view.viewProjection.m);
    const Lighting& l = view.lighting;
    glUniform3f(uLightDirection, l.direction.x, l.direction.y, l.direction.z);
    SetLinearColor(uLightColor, l.color, l.intensity);
    SetLinearColor(uSkyColor, l.skyColor, l.ambientIntensity);
    SetLinearColor(uGroundColor, l.groundColor, l.ambientIntensity);
    glUniform3f(uCameraPosition, view.position.x, view.position.y, view.position.z);
    glUniform1i(uMeshTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(clip::kFrontFacesClockwise ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);

    if (options.instancing) {
        // The whole view's instances are uploaded at once, with instances[i] belonging to
        // items[i]. A batch is therefore a contiguous range starting at its first item's index.
        instances.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& it = items[i];
            Instance& in = instances[i];
            std::memcpy(in.model, it.model.m, sizeof in.model);
            in.baseColor[0] = it.baseColor.r;
            in.baseColor[1] = it.baseColor.g;
            in.baseColor[2] = it.baseColor.b;
            in.baseColor[3] = it.baseColor.a;
            in.emission[0] = it.emissionColor.r;
            in.emission[1] = it.emissionColor.g;
            in.emission[2] = it.emissionColor.b;
            in.emission[3] = it.smoothness;
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        size_t bytes = instances.size() * sizeof(Instance);
        // At least doubles when it grows: 10 items need 960 bytes, and an 11th asks for 1056 but
        // reserves 1920.
        if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
        // Passing null asks for fresh storage, so the driver need not wait for earlier draws still
        // reading the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }

    // State is set only where it differs from the item before. Starting from null sets all of it
    // for the first item, since the background and overlay passes change the same state.
    const DrawItem* last = nullptr;
    for (size_t i = 0; i < items.size();) {
        const DrawItem& item = items[i];
        size_t end = i + 1;
        if (options.instancing)
            while (end < items.size() && SameBatch(item, items[end])) ++end;
        if (!last || last->blend != item.blend || last->doubleSided != item.doubleSided)
            ApplyState(item);
        if (!last || last->shader != item.shader)
            glUniform1i(uLit, item.shader == ShaderKind::Lit ? 1 : 0);
        if (!last || last->texture != item.texture)
            glBindTexture(GL_TEXTURE_2D, TextureFor(item.texture));
        GpuMesh& g = Upload(*item.mesh);
        glBindVertexArray(g.arrays.vao);
        size_t s = static_cast<size_t>(item.submesh);
        // A submesh that is empty or that the mesh lacks is skipped; a negative number becomes a
        // huge size_t and fails the same test.
        if (s < g.submeshCount.size() && g.submeshCount[s] > 0) {
            auto count = static_cast<GLsizei>(g.submeshCount[s]);
            void* first = Offset(g.submeshFirst[s] * sizeof(GLuint));
            if (options.instancing) {
                BindInstanceAttributes(i);
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, first,
                                        static_cast<GLsizei>(end - i));
            } else {
                SetConstantInstance(item);
                glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, first);
            }
            ++drawCalls;
        }
        // Updated even if the draw was skipped, because the item's state has been applied by then.
        last = &item;
        i = end;
    }
    glBindVertexArray(0);
    // Depth writes have to be on again, as glClear() obeys the depth mask and the next view clears
    // depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    items.clear();
}

void GlBackend::Impl::Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        // Entries are not told when their mesh is destroyed, so lack of use is what frees them.
        // erase() returns the next iterator, which is why the step forward is in the other branch.
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            Delete(it->second.arrays);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (frame - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

GlBackend::GlBackend(GlBackendOptions options) {
    [[maybe_unused]] DriverAllocations driver;  // shader compilers keep some of what they make
    impl_ = std::make_unique<Impl>(options);
}

GlBackend::~GlBackend() {
    [[maybe_unused]] DriverAllocations driver;
    // Reset by hand while `driver` is in scope; left to the implicit member destruction, the GL
    // objects would be deleted after it had ended.
    impl_.reset();
}

void GlBackend::SetInstancing(bool on) {
    // Read when a view is flushed, so a change between Draw() calls applies to the whole view.
    impl_->options.instancing = on;
}
int GlBackend::drawCalls() const {
    // Counted since the last BeginFrame(), with backgrounds and overlay batches included.
    return impl_->drawCalls;
}
void GlBackend::Finish() {
    glFinish();
}
const char* GlBackend::rendererName() const {
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

void GlBackend::BeginFrame(const FrameInfo& frame) {
    Impl& d = *impl_;
    // Advances before anything is drawn, so uploads used in this frame are stamped with its
    // number.
    ++d.frame;
    d.drawCalls = 0;
    // A minimized window may report a size of 0, which is raised to 1 to keep the framebuffers
    // valid.
    d.EnsureTargets(std::max(frame.width, 1), std::max(frame.height, 1));
    glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
    glViewport(0, 0, d.width, d.height);
    glDepthMask(GL_TRUE);
    glClearColor(0.16f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::BeginView(const ViewInfo& view) {
    Impl& d = *impl_;
    d.view = view;
    d.items.clear();
    switch (view.clear) {
        case CameraClear::Gradient:
            // The gradient covers the colour buffer, so just depth is cleared. If the background
            // program is unavailable, the earlier colour remains.
            glClear(GL_DEPTH_BUFFER_BIT);
            if (d.background.id()) {
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                glDepthMask(GL_FALSE);
                glUseProgram(d.background.id());
                glUniform4f(d.uBottom, view.background.r, view.background.g, view.background.b, 1);
                glUniform4f(d.uTop, view.backgroundTop.r, view.backgroundTop.g,
                            view.backgroundTop.b, 1);
                glBindVertexArray(d.emptyVao);
                // One triangle without vertex data; the shader has to derive the corners from the
                // vertex number.
                glDrawArrays(GL_TRIANGLES, 0, 3);
                glDepthMask(GL_TRUE);
                ++d.drawCalls;
            }
            break;
        case CameraClear::SolidColor:
            glClearColor(view.background.r, view.background.g, view.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            // Keeps the picture of earlier views, so this view is drawn on top of it.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }
}

void GlBackend::Draw(const DrawItem& item) {
    // The item is copied but its mesh and texture are held by pointer, so both must live until
    // EndView().
    impl_->items.push_back(item);
}

void GlBackend::EndView() {
    impl_->FlushItems();
}

// Draws over the finished views in the scene framebuffer, which is still bound. Batches blend in
// list order without a depth test, so later ones cover earlier ones.
void GlBackend::DrawOverlay(const OverlayList& list) {
    Impl& d = *impl_;
    if (list.batches.empty() || !d.overlay.id()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.overlay.id());
    glUniform2f(d.uScreen, static_cast<float>(d.width), static_cast<float>(d.height));
    glUniform1i(d.uOverlayTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.overlayArrays.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.overlayArrays.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.vertices.size() * sizeof(OverlayVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const OverlayBatch& b : list.batches) {
        // An upload here binds on unit 0 and leaves the vertex array alone, so the setup above
        // holds for the whole loop.
        glBindTexture(GL_TEXTURE_2D, d.TextureFor(b.texture));
        bool text = b.shading == OverlayShading::Text;
        glUniform1i(d.uText, text ? 1 : 0);
        glUniform4f(d.uOutlineColor, b.outlineColor.r, b.outlineColor.g, b.outlineColor.b,
                    b.outlineColor.a);
        glUniform1f(d.uOutlineWidth, b.outlineWidth);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       Offset(b.firstIndex * sizeof(uint32_t)));
        ++d.drawCalls;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlBackend::EndFrame() {
    Impl& d = *impl_;
    Blit(d.sceneFbo, d.resolveFbo, d.width, d.height);
    // The window is fed from the resolved copy, not straight from the multisampled scene.
    if (d.options.presentToWindow) Blit(d.resolveFbo, 0, d.width, d.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.haveFrame = true;
    if (d.frame % 60 == 0) d.Evict();
}

// Returns the last finished frame as RGBA rows from the top down. Before one exists it returns
// false and leaves the outputs untouched.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& d = *impl_;
    if (!d.haveFrame) return false;
    width = d.width;
    height = d.height;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL reads the bottom row first; pictures store the top row first.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> line(row);
    // Swaps rows from both ends towards the middle. With a height of 5 it swaps 0 with 4 and 1
    // with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return true;
}

}  // namespace engine
