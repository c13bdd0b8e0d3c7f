#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/sprites/Sprite.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;

struct GlRendererOptions {
    // What the frame is cleared to before the scene draws.
    Color4B clearColor{0, 0, 0, 255};
};

// Counts for one frame, for the benchmark and for tests of batching.
struct GlFrameStats {
    uint32_t drawCalls = 0;
    uint32_t vertices = 0;
    uint32_t textureUploads = 0;
    uint32_t clipLayers = 0;
};

// Texture data this renderer has handed to GL, for the memory benchmark:
// every upload counts (a glyph page that grows is sent whole again), and
// resident is what the live GL textures hold, with its high-water mark.
struct GlTextureBytes {
    uint64_t uploaded = 0;
    uint64_t resident = 0;
    uint64_t residentPeak = 0;
};

// Draws the scene with OpenGL ES 2.0 (and nothing beyond it, so the same code
// runs on phones) into the framebuffer of the context current when it is
// made. The design area maps onto the whole drawable (exact fit). Geometry is
// gathered into one vertex stream and sent in one draw call per run of
// consecutive draws that share a texture, a blend mode and a clipping state.
// A run of quads only draws with a fixed index buffer made once; indices are
// written per frame only for runs that hold triangles (progress timers).
// Clipping nodes write one bit of the stencil buffer per nesting level (up to
// eight). Owns its shaders, buffers and the white texture; textures keep
// their GL names, deleted when a texture goes away. When the running scene
// changes, the file textures that nothing shows any more (the map picture and
// the pre-level dialog's page once the game scene has replaced the map) give
// their GL copies back; they stay cached and are read again if something
// shows them later. Destroy it while its context is still current
// (otherwise it leaves its objects to that context).
class GlRenderer : public Renderer {
public:
    static constexpr int kMaxClipDepth = 8;

    explicit GlRenderer(const GlRendererOptions& options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with the reason in error()) when the shaders could not be built.
    bool isReady() const { return ready_; }
    const std::string& error() const { return error_; }

    void setClearColor(Color4B color) { options_.clearColor = color; }
    // The drawable's size in pixels; the frame size from the director when unset.
    void setDrawableSize(int width, int height);

    void beginFrame(Size designSize, Size frameSize) override;
    void endFrame() override;
    void drawFullScreenColor(Color4B color) override;
    void drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) override;
    void drawLabel(const Label& label, const AffineTransform& nodeToWorld) override;
    void drawLayerColor(const LayerColor& layer, const AffineTransform& nodeToWorld) override;
    void drawProgress(const ProgressTimer& progress, const AffineTransform& nodeToWorld) override;
    void drawParticles(const ParticleSystem& particles,
                       const AffineTransform& nodeToWorld) override;
    void beginClip(float alphaThreshold, bool inverted) override;
    void beginClipContent() override;
    void endClip() override;

    // The last finished frame's counts.
    const GlFrameStats& lastFrameStats() const { return lastStats_; }
    // The pixels drawn so far this frame (call before the buffers are swapped).
    bool readPixels(Image& out) const;

    // Uploads (or re-uploads a changed) texture; 0 when it cannot be loaded.
    uint32_t textureHandle(Texture2D* texture);
    const GlTextureBytes& textureBytes() const { return textureBytes_; }

private:
    enum class Shader { Plain, Threshold };
    struct BatchKey {
        uint32_t texture = 0;
        BlendMode blend = BlendMode::Alpha;
        Shader shader = Shader::Plain;
        float threshold = 1;
        bool operator==(const BatchKey& o) const {
            return texture == o.texture && blend == o.blend && shader == o.shader &&
                   threshold == o.threshold;
        }
    };
    struct ClipLevel {
        bool active = false;  // false: deeper than the stencil allows, drawn unclipped
        bool inverted = false;
        float threshold = 1;
    };

    bool buildPrograms();
    void submitQuads(Texture2D* texture, BlendMode blend, const Vertex2D* v, size_t quads);
    void submitTriangles(Texture2D* texture, BlendMode blend, const Vertex2D* v, size_t count);
    bool prepareBatch(Texture2D* texture, BlendMode blend, size_t vertexCount);
    // Room for `count` more vertices of the open batch, written by the caller.
    Vertex2D* appendVertices(size_t count);
    void flush();
    void applyContentStencil();

    GlRendererOptions options_;
    void* context_ = nullptr;  // the GL context current when made
    bool ready_ = false;
    std::string error_;
    uint32_t programs_[2] = {0, 0};
    int uniformTransform_[2] = {-1, -1};
    int uniformSampler_[2] = {-1, -1};
    int uniformThreshold_ = -1;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    uint32_t quadIndexBuffer_ = 0;  // 0 1 2, 2 1 3 for every quad a batch can hold
    RefPtr<Texture2D> white_;

    int drawableWidth_ = 0, drawableHeight_ = 0;
    Size designSize_{480, 800};
    bool inFrame_ = false;

    // The open batch: vertices_ only grows, vertexCount_ of it are in use.
    std::vector<Vertex2D> vertices_;
    size_t vertexCount_ = 0;
    // Filled only once the batch holds triangles; the quads before them get
    // their indices then.
    std::vector<uint16_t> indices_;
    bool batchHasTriangles_ = false;
    BatchKey batch_;
    bool batchOpen_ = false;
    // What the open batch was keyed from, so the next draw of the same
    // texture (unchanged) skips the upload check and the key.
    const Texture2D* batchTexture_ = nullptr;
    uint32_t batchTextureVersion_ = 0;
    BlendMode batchBlend_ = BlendMode::Alpha;
    uint32_t boundProgram_ = 0;
    std::vector<ClipLevel> clips_;
    int activeClipDepth_ = 0;
    bool writingStencil_ = false;
    std::vector<Vertex2D> scratch_;
    std::vector<uint8_t> scratchPixels_;  // a grey picture's two channels, while it uploads

    // Gives back the GL copies of file textures (atlas pages, pictures) that
    // nothing shows; the next draw of one reads its file again.
    void releaseUnshownTextures();

    // A texture this renderer holds a GL copy of. Not held: a texture that
    // goes tells the renderer through the releaser, which forgets it.
    struct Upload {
        Texture2D* texture = nullptr;
        uint64_t bytes = 0;
    };

    GlFrameStats stats_, lastStats_;
    GlTextureBytes textureBytes_;
    std::unordered_map<uint32_t, Upload> uploads_;  // by GL name
    const Scene* lastScene_ = nullptr;              // running when the last frame began
};

}  // namespace engine
