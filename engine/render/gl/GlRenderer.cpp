#include "engine/render/gl/GlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Font.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <GLES2/gl2.h>
#include <SDL_video.h>

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

// Vertex colours arrive straight and are premultiplied here, so that texels
// (premultiplied when decoded) and colours blend with (1, 1 - src alpha).
constexpr const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_transform;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

constexpr const char* kPlainFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// For stencils with an alpha threshold: pixels not above it leave no mark.
constexpr const char* kThresholdFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 color = texture2D(u_texture, v_uv) * v_color;
    if (color.a <= u_threshold) discard;
    gl_FragColor = color;
}
)";

enum Attribute : GLuint { kPos = 0, kUv = 1, kColor = 2 };

// Indices are 16-bit: a batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65532;
constexpr size_t kMaxBatchQuads = kMaxBatchVertices / 4;

// The two triangles of the quad whose corners (bottom-left, bottom-right,
// top-left, top-right) start at vertex `first`.
void appendQuadIndices(size_t first, std::vector<uint16_t>& out) {
    const auto base = static_cast<uint16_t>(first);
    const uint16_t idx[6] = {base,
                             static_cast<uint16_t>(base + 1),
                             static_cast<uint16_t>(base + 2),
                             static_cast<uint16_t>(base + 2),
                             static_cast<uint16_t>(base + 1),
                             static_cast<uint16_t>(base + 3)};
    out.insert(out.end(), idx, idx + 6);
}

// Luminance-alpha pixels of an RGBA picture whose every pixel is grey
// (red, green and blue alike); false, leaving `out` alone, when one is not.
bool toLuminanceAlpha(const PixelSpan& rgba, std::vector<uint8_t>& out) {
    const uint8_t* p = rgba.data();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (p[i] != p[i + 1] || p[i] != p[i + 2]) return false;
    out.resize(rgba.size() / 2);
    for (size_t i = 0, o = 0; i + 3 < rgba.size(); i += 4, o += 2) {
        out[o] = p[i];
        out[o + 1] = p[i + 3];
    }
    return true;
}

GLuint compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, kPos, "a_pos");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void applyBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
    }
}

}  // namespace

GlRenderer::GlRenderer(const GlRendererOptions& options) : options_(options) {
    context_ = SDL_GL_GetCurrentContext();
    ready_ = buildPrograms();
    if (!ready_) {
        Log::error("GlRenderer: " + error_);
        return;
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &quadIndexBuffer_);
    {
        std::vector<uint16_t> quadIndices;
        quadIndices.reserve(kMaxBatchQuads * 6);
        for (size_t q = 0; q < kMaxBatchQuads; ++q) appendQuadIndices(q * 4, quadIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(quadIndices.size() * sizeof(uint16_t)),
                     quadIndices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Any handle from an earlier renderer belonged to another context.
    Texture2D::startNewBackendEpoch();
    Texture2D::setBackendReleaser([this](uint32_t handle) {
        GLuint name = handle;
        glDeleteTextures(1, &name);
        auto it = uploads_.find(handle);
        if (it == uploads_.end()) return;
        textureBytes_.resident -= it->second.bytes;
        uploads_.erase(it);
    });
    white_ = Texture2D::createWithPixels("engine:white", 2, 2, std::vector<uint8_t>(16, 255));
    vertices_.resize(4096);
}

GlRenderer::~GlRenderer() {
    if (!ready_) return;
    // Names belong to our context: with another one current they would
    // delete someone else's objects, so then they are left to go with ours.
    const bool ours = SDL_GL_GetCurrentContext() == context_;
    if (!ours) Texture2D::setBackendReleaser(nullptr);
    white_.reset();
    Texture2D::setBackendReleaser(nullptr);
    Texture2D::startNewBackendEpoch();
    if (!ours) {
        Log::warning("GlRenderer: destroyed while another GL context is current");
        return;
    }
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &quadIndexBuffer_);
    for (GLuint p : programs_) glDeleteProgram(p);
}

bool GlRenderer::buildPrograms() {
    const char* fragments[2] = {kPlainFragment, kThresholdFragment};
    for (int i = 0; i < 2; ++i) {
        programs_[i] = link(fragments[i], error_);
        if (!programs_[i]) return false;
        uniformTransform_[i] = glGetUniformLocation(programs_[i], "u_transform");
        uniformSampler_[i] = glGetUniformLocation(programs_[i], "u_texture");
    }
    uniformThreshold_ = glGetUniformLocation(programs_[1], "u_threshold");
    return true;
}

void GlRenderer::setDrawableSize(int width, int height) {
    drawableWidth_ = std::max(0, width);
    drawableHeight_ = std::max(0, height);
}

uint32_t GlRenderer::textureHandle(Texture2D* texture) {
    if (!texture || !texture->load()) return 0;
    GLuint handle = texture->getBackendHandle();
    if (handle != 0 && texture->getUploadedVersion() == texture->getVersion()) return handle;
    if (!texture->ensurePixels()) return 0;
    if (handle == 0) {
        glGenTextures(1, &handle);
        glBindTexture(GL_TEXTURE_2D, handle);
        // Atlas pages need not be powers of two: ES 2.0 then allows only
        // clamping and no mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, handle);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const PixelSpan pixels = texture->getPixels();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (toLuminanceAlpha(pixels, scratchPixels_)) {
        // Grey pictures (the glyph pages: white, premultiplied) sample the
        // same from two channels in half the memory.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, scratchPixels_.data());
        bytes *= 2;
        scratchPixels_ = {};
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        bytes *= 4;
    }
    texture->setBackendHandle(handle, texture->getVersion());
    Upload& held = uploads_[handle];
    textureBytes_.uploaded += bytes;
    textureBytes_.resident += bytes - held.bytes;
    held = {texture, bytes};
    textureBytes_.residentPeak = std::max(textureBytes_.residentPeak, textureBytes_.resident);
    // File pictures can be read again; generated ones (glyph pages) keep
    // their pixels because they grow.
    texture->releasePixels();
    ++stats_.textureUploads;
    return handle;
}

void GlRenderer::beginFrame(Size designSize, Size frameSize) {
    if (!ready_) return;
    designSize_ = designSize;
    const int w = drawableWidth_ > 0 ? drawableWidth_ : static_cast<int>(frameSize.width);
    const int h = drawableHeight_ > 0 ? drawableHeight_ : static_cast<int>(frameSize.height);
    stats_ = GlFrameStats{};
    // The first frame of a new scene, before it decodes anything: what the
    // scene that ended showed and this one does not goes first. (A new scene
    // made at the old one's address looks unchanged: that change then gives
    // nothing back, which costs memory, never a picture.)
    const Scene* scene = Director::getInstance().getRunningScene();
    if (scene != lastScene_) {
        lastScene_ = scene;
        releaseUnshownTextures();
    }
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    const Color4F c(options_.clearColor);
    glClearColor(c.r, c.g, c.b, c.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const float transform[4] = {2.f / designSize.width, 2.f / designSize.height, -1.f, -1.f};
    for (int i = 0; i < 2; ++i) {
        glUseProgram(programs_[i]);
        glUniform4fv(uniformTransform_[i], 1, transform);
        glUniform1i(uniformSampler_[i], 0);
    }
    boundProgram_ = programs_[1];
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    clips_.clear();
    activeClipDepth_ = 0;
    writingStencil_ = false;
    batchOpen_ = false;
    batchTexture_ = nullptr;
    vertexCount_ = 0;
    indices_.clear();
    batchHasTriangles_ = false;
    inFrame_ = true;
}

void GlRenderer::endFrame() {
    if (!ready_ || !inFrame_) return;
    flush();
    if (!clips_.empty()) {
        Log::error("GlRenderer: a frame ended inside a clipping node");
        clips_.clear();
        activeClipDepth_ = 0;
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    inFrame_ = false;
    lastStats_ = stats_;
}

void GlRenderer::releaseUnshownTextures() {
    const TextureCache& cache = TextureCache::shared();
    const auto frameUse = SpriteFrameCache::shared().frameUseByTexture();
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        Texture2D* texture = it->second.texture;
        // Generated pictures (glyph pages) cannot be read again.
        bool unshown =
            texture->isFromFile() && cache.getTextureForKey(texture->getKey()) == texture;
        if (unshown) {
            // Beyond the texture cache's own reference, only frames that
            // nothing but the frame cache holds: no sprite, emitter or font
            // shows it. (A frame not yet drawn holds no reference, so this
            // may take a texture still held elsewhere for unshown; it is
            // then read again at its next draw.)
            auto use = frameUse.find(texture->getKey());
            const size_t idleFrames = use == frameUse.end() ? 0 : use->second.idle;
            const bool shownFrame = use != frameUse.end() && use->second.shown;
            unshown = !shownFrame && texture->getReferenceCount() - 1 <= idleFrames;
        }
        if (!unshown) {
            ++it;
            continue;
        }
        GLuint name = it->first;
        glDeleteTextures(1, &name);
        textureBytes_.resident -= it->second.bytes;
        // The next draw of it decodes the file and uploads it again.
        texture->setBackendHandle(0, 0);
        it = uploads_.erase(it);
    }
}

bool GlRenderer::prepareBatch(Texture2D* texture, BlendMode blend, size_t vertexCount) {
    if (!ready_ || !inFrame_) return false;
    // The common case, a run of one atlas: the texture is uploaded and
    // unchanged since the batch was keyed from it.
    const bool sameRun = batchOpen_ && texture == batchTexture_ &&
                         texture->getVersion() == batchTextureVersion_ && blend == batchBlend_;
    if (!sameRun) {
        const uint32_t handle = textureHandle(texture);
        if (handle == 0) return false;
        BatchKey key;
        key.texture = handle;
        key.blend = writingStencil_ ? BlendMode::Alpha : blend;
        if (writingStencil_ && !clips_.empty() && clips_.back().threshold < 1.f) {
            key.shader = Shader::Threshold;
            key.threshold = clips_.back().threshold;
        }
        if (batchOpen_ && !(key == batch_)) flush();
        batch_ = key;
        batchOpen_ = true;
        batchTexture_ = texture;
        batchTextureVersion_ = texture->getVersion();
        batchBlend_ = blend;
    }
    if (vertexCount_ + vertexCount > kMaxBatchVertices) {
        flush();
        batchOpen_ = true;  // the same key goes on in a fresh batch
    }
    return true;
}

Vertex2D* GlRenderer::appendVertices(size_t count) {
    if (vertexCount_ + count > vertices_.size())
        vertices_.resize(
            std::min(kMaxBatchVertices, std::max(vertices_.size() * 2, vertexCount_ + count)));
    Vertex2D* out = vertices_.data() + vertexCount_;
    vertexCount_ += count;
    return out;
}

void GlRenderer::submitQuads(Texture2D* texture, BlendMode blend, const Vertex2D* v, size_t quads) {
    // A long run (a big particle system) is split so each part fits a batch.
    for (size_t done = 0; done < quads;) {
        const size_t n = std::min(kMaxBatchQuads, quads - done);
        if (!prepareBatch(texture, blend, n * 4)) return;
        const size_t first = vertexCount_;
        std::copy_n(v + done * 4, n * 4, appendVertices(n * 4));
        if (batchHasTriangles_)
            for (size_t q = 0; q < n; ++q) appendQuadIndices(first + q * 4, indices_);
        done += n;
    }
}

void GlRenderer::submitTriangles(Texture2D* texture, BlendMode blend, const Vertex2D* v,
                                 size_t count) {
    const size_t perBatch = kMaxBatchVertices / 3 * 3;
    for (size_t done = 0; done + 2 < count;) {
        const size_t n = std::min(perBatch, (count - done) / 3 * 3);
        if (!prepareBatch(texture, blend, n)) return;
        if (!batchHasTriangles_) {
            // Until now the batch was quads only, drawn with the fixed indices.
            indices_.clear();
            for (size_t first = 0; first < vertexCount_; first += 4)
                appendQuadIndices(first, indices_);
            batchHasTriangles_ = true;
        }
        const size_t first = vertexCount_;
        std::copy_n(v + done, n, appendVertices(n));
        for (size_t i = 0; i < n; ++i) indices_.push_back(static_cast<uint16_t>(first + i));
        done += n;
    }
}

void GlRenderer::flush() {
    const bool empty = batchHasTriangles_ ? indices_.empty() : vertexCount_ == 0;
    batchOpen_ = false;
    batchTexture_ = nullptr;
    if (empty) {
        vertexCount_ = 0;
        indices_.clear();
        batchHasTriangles_ = false;
        return;
    }
    const int which = batch_.shader == Shader::Threshold ? 1 : 0;
    if (boundProgram_ != programs_[which]) {
        glUseProgram(programs_[which]);
        boundProgram_ = programs_[which];
    }
    if (which == 1) glUniform1f(uniformThreshold_, batch_.threshold);
    applyBlend(batch_.blend);
    glBindTexture(GL_TEXTURE_2D, batch_.texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(Vertex2D)),
                 vertices_.data(), GL_STREAM_DRAW);
    GLsizei indexCount = 0;
    if (batchHasTriangles_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)), indices_.data(),
                     GL_STREAM_DRAW);
        indexCount = static_cast<GLsizei>(indices_.size());
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
        indexCount = static_cast<GLsizei>(vertexCount_ / 4 * 6);
    }
    const auto stride = static_cast<GLsizei>(sizeof(Vertex2D));
    glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex2D, pos)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex2D, uv)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex2D, color)));
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    stats_.vertices += static_cast<uint32_t>(vertexCount_);
    vertexCount_ = 0;
    indices_.clear();
    batchHasTriangles_ = false;
}

// ---- node drawing ----

void GlRenderer::drawFullScreenColor(Color4B color) {
    const Vertex2D v[4] = {{{0, 0}, {0.5f, 0.5f}, color},
                           {{designSize_.width, 0}, {0.5f, 0.5f}, color},
                           {{0, designSize_.height}, {0.5f, 0.5f}, color},
                           {{designSize_.width, designSize_.height}, {0.5f, 0.5f}, color}};
    submitQuads(white_.get(), BlendMode::Alpha, v, 1);
}

void GlRenderer::drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) {
    SpriteFrame* frame = sprite.getSpriteFrame();
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture || !texture->load()) return;
    Vertex2D v[4];
    if (!sprite.buildQuad(nodeToWorld, texture->getPixelSize(), v)) return;
    if (!prepareBatch(texture, sprite.getBlendMode(), 4)) return;
    const size_t first = vertexCount_;
    std::copy_n(v, 4, appendVertices(4));
    if (batchHasTriangles_) appendQuadIndices(first, indices_);
}

void GlRenderer::drawLabel(const Label& label, const AffineTransform& nodeToWorld) {
    Font* font = label.getFont();
    if (!font) return;
    for (size_t page = 0; page < font->getPageCount(); ++page) {
        Texture2D* texture = font->getPage(page);
        if (!texture || !texture->load()) continue;
        scratch_.clear();
        label.buildQuads(nodeToWorld, static_cast<int>(page), texture->getPixelSize(), scratch_);
        submitQuads(texture, BlendMode::Alpha, scratch_.data(), scratch_.size() / 4);
    }
}

void GlRenderer::drawLayerColor(const LayerColor& layer, const AffineTransform& nodeToWorld) {
    Vertex2D v[4];
    layer.buildQuad(nodeToWorld, v);
    submitQuads(white_.get(), BlendMode::Alpha, v, 1);
}

void GlRenderer::drawProgress(const ProgressTimer& progress, const AffineTransform& nodeToWorld) {
    Sprite* sprite = progress.getSprite();
    SpriteFrame* frame = sprite ? sprite->getSpriteFrame() : nullptr;
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    if (!texture || !texture->load()) return;
    scratch_.clear();
    progress.buildTriangles(nodeToWorld, texture->getPixelSize(), scratch_);
    submitTriangles(texture, sprite->getBlendMode(), scratch_.data(), scratch_.size());
}

void GlRenderer::drawParticles(const ParticleSystem& particles,
                               const AffineTransform& nodeToWorld) {
    Texture2D* texture = particles.getTexture();
    if (!texture || !texture->load()) return;
    scratch_.clear();
    particles.buildQuads(nodeToWorld, scratch_);
    submitQuads(texture, particles.getConfig().blend, scratch_.data(), scratch_.size() / 4);
}

// ---- clipping ----
// Level L owns stencil bit L. Its stencil sets the bit where it draws (or
// clears it, inverted, after the bit was set everywhere); content then draws
// where all bits up to L are set, so nested clips intersect.

void GlRenderer::beginClip(float alphaThreshold, bool inverted) {
    if (!ready_ || !inFrame_) return;
    flush();
    ClipLevel level;
    level.inverted = inverted;
    level.threshold = alphaThreshold;
    level.active = activeClipDepth_ < kMaxClipDepth;
    if (!level.active) {
        static bool reported = false;  // once, not every frame
        if (!reported)
            Log::warning(
                "GlRenderer: clipping nodes nested deeper than 8; the deepest draw unclipped");
        reported = true;
        clips_.push_back(level);
        writingStencil_ = false;
        return;
    }
    const GLuint bit = 1u << activeClipDepth_;
    ++activeClipDepth_;
    clips_.push_back(level);
    ++stats_.clipLayers;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(bit);
    glClearStencil(inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_NEVER, inverted ? 0 : bit, bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    writingStencil_ = true;
}

void GlRenderer::beginClipContent() {
    if (!ready_ || !inFrame_ || clips_.empty()) return;
    flush();
    writingStencil_ = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyContentStencil();
}

void GlRenderer::endClip() {
    if (!ready_ || !inFrame_ || clips_.empty()) return;
    flush();
    if (clips_.back().active) --activeClipDepth_;
    clips_.pop_back();
    writingStencil_ = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyContentStencil();
}

void GlRenderer::applyContentStencil() {
    if (activeClipDepth_ == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    const GLuint mask = (1u << activeClipDepth_) - 1;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, mask, mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

bool GlRenderer::readPixels(Image& out) const {
    if (!ready_) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * row], row, &out.rgba[y * row]);
    // The window shows the frame opaque, and so does the picture of it.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace engine
