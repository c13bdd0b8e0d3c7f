#pragma once

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/sprites/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;
struct ProgramBinary;  // a linked program as GL_OES_get_program_binary gives it

struct GlRendererOptions {
    // What the frame is cleared to before the scene draws.
    Color4B clearColor{0, 0, 0, 255};
    // A file to keep the linked shader programs in (GL_OES_get_program_binary),
    // so that a later run loads them instead of compiling them: compiling
    // costs Mesa ≈ 7 MB that stay as long as the process. Written when the
    // programs had to be compiled (none there, or made by another driver or
    // from other sources). Empty: always compiled, nothing written.
    std::string programCache;
    // The most textures one draw call takes (1 to 8). 0 chooses by the
    // driver: one on a software rasteriser, which reads every texture of a
    // call in every one of its pixels (four made Mesa's frames twice as
    // slow), four on a graphics chip, where fewer calls are what counts.
    int maxBatchTextures = 0;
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
// consecutive draws that share a clipping state and blending on or off, with
// up to eight textures in the run (each vertex names its texture unit;
// additive draws are premultiplied with alpha 0, so they blend with the same
// function as the others). The order of the draws is kept, so the picture is
// the one draw calls of one texture each would give.
// A run of quads only draws with a fixed index buffer (made for the longest
// run so far); indices are written per frame only for runs that hold
// triangles (progress timers).
// Clipping nodes write one bit of the stencil buffer per nesting level (up to
// eight). Owns its shaders, buffers and the white texture; textures keep
// their GL names, deleted when a texture goes away. When the running scene
// changes, the file textures that nothing shows any more (the map picture and
// the pre-level dialog's page once the game scene has replaced the map) give
// their GL copies back; they stay cached and are read again if something
// shows them later. Destroy it while its context is still current
// (otherwise it leaves its objects to that context).
//
// Texture memory. A file picture goes to GL a band of rows at a time, read
// from its file, so it is never whole in memory besides GL's own copy (Mesa's
// software renderer keeps one of each texture). A large picture (from
// 512 × 512) that the sprite uploading it shows at most one screen pixel for
// two of its pixels each way, and that is a page of two pixels per design
// unit or a whole picture file (the game's dialog and HUD pages on a
// 480 × 800 window; a background of 960 × 1600 scaled to the screen), is
// kept at half its size, each 2 × 2 block averaged: drawn at that density,
// linear filtering of the whole picture averages those same four pixels
// where it sits on the pixel grid (elsewhere its edges come out a shade
// softer from the half one), so the frame looks the same. Blocks over a
// frame's edge average that frame's own pixels, as the full page's edge
// repeat would give, so tiles that meet stay seamless. A sprite of such a
// page later drawn larger than 0.6 screen pixels a page pixel (a star that
// pops up) draws from its own full-size copy of its frame, cut from the
// file. A change of the screen's density (a window made larger) lets every
// halved picture go, to be read again at the size the next draw wants.
// Pages of one pixel per unit (the pieces, drawn a little under half and
// bouncing above it) are never halved. A glyph page (white of its alpha)
// goes as alpha alone, a byte a pixel, and only its rows in use: it fills
// from the top.
//
// Shader programs come from the program cache file when options name one
// (see GlRendererOptions), so that Mesa's GLSL compiler never starts.
class GlRenderer : public Renderer {
public:
    static constexpr int kMaxClipDepth = 8;

    explicit GlRenderer(const GlRendererOptions& options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with the reason in error()) when the shaders could not be built.
    bool isReady() const { return ready_; }
    // The shader programs came from the program cache, not from source.
    bool programsFromCache() const { return programsFromCache_; }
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
    // The textures a draw call takes at most, as chosen at start.
    int maxBatchTextures() const { return maxBatchTextures_; }
    // The pixels drawn so far this frame (call before the buffers are swapped).
    bool readPixels(Image& out) const;

    // Uploads (or re-uploads a changed) texture; 0 when it cannot be loaded.
    uint32_t textureHandle(Texture2D* texture);
    // True when the texture's GL copy is the half-size one.
    bool isHalved(const Texture2D* texture) const;
    const GlTextureBytes& textureBytes() const { return textureBytes_; }

private:
    int maxBatchTextures_ = 1;
    enum class Shader { Plain, Threshold };
    // What a batch cannot mix: blending on or off, the stencil's program.
    // Textures (up to eight) and additive or alpha blending vary by vertex.
    struct BatchKey {
        bool opaque = false;
        Shader shader = Shader::Plain;
        float threshold = 1;
        bool operator==(const BatchKey& o) const {
            return opaque == o.opaque && shader == o.shader && threshold == o.threshold;
        }
    };
    // A vertex as GL gets it: `draw` holds the texture unit, 1 for an
    // additive draw, 1 for an alpha-only texture (drawn white of its alpha).
    struct GlVertex {
        Vec2 pos;
        Vec2 uv;
        Color4B color;
        uint8_t draw[4] = {0, 0, 0, 0};
    };
    struct ClipLevel {
        bool active = false;  // false: deeper than the stencil allows, drawn unclipped
        bool inverted = false;
        float threshold = 1;
    };

    bool buildPrograms();
    void findUniforms(int which);
    // The threshold program, loaded or compiled on first use; false when it cannot be.
    bool thresholdProgram();
    void submitQuads(Texture2D* texture, BlendMode blend, const Vertex2D* v, size_t quads);
    void submitTriangles(Texture2D* texture, BlendMode blend, const Vertex2D* v, size_t count);
    // `patch`: a GL texture drawn instead of `texture`'s own (a frame's full-size copy).
    bool prepareBatch(Texture2D* texture, BlendMode blend, size_t vertexCount, uint32_t patch = 0);
    // Room for `count` more vertices of the open batch, written by the caller.
    GlVertex* appendVertices(size_t count);
    // Appends vertices of the draw prepared last.
    void putVertices(const Vertex2D* v, size_t count);
    // textureHandle(), after drawing the open batch when it shows the
    // texture and the texture must be sent again.
    uint32_t handleForBatch(Texture2D* texture);
    void flush();
    void applyContentStencil();

    GlRendererOptions options_;
    void* context_ = nullptr;  // the GL context current when made
    bool ready_ = false;
    std::string error_;
    // Plain programs for 1, 2, 4 and 8 textures, then the threshold one.
    static constexpr int kPrograms = 5;
    uint32_t programs_[kPrograms] = {};
    bool programsFromCache_ = false;
    // The threshold program's binary from the cache, until it is first used.
    std::unique_ptr<ProgramBinary> thresholdBinary_;
    float transform_[4] = {1, 1, 0, 0};  // design units to clip space, this frame
    int uniformTransform_[kPrograms] = {-1, -1, -1, -1, -1};
    int uniformSampler_[kPrograms] = {-1, -1, -1, -1, -1};
    int uniformThreshold_ = -1;
    uint32_t vertexBuffer_ = 0, indexBuffer_ = 0;
    uint32_t quadIndexBuffer_ = 0;  // 0 1 2, 2 1 3 for each of the first quadIndexQuads_ quads
    size_t quadIndexQuads_ = 0;
    // Makes the fixed quad indices cover at least `quads` quads.
    void ensureQuadIndices(size_t quads);
    RefPtr<Texture2D> white_;

    int drawableWidth_ = 0, drawableHeight_ = 0;
    Size designSize_{480, 800};
    bool inFrame_ = false;

    // The open batch: vertices_ only grows, vertexCount_ of it are in use.
    std::vector<GlVertex> vertices_;
    size_t vertexCount_ = 0;
    // Filled only once the batch holds triangles; the quads before them get
    // their indices then.
    std::vector<uint16_t> indices_;
    bool batchHasTriangles_ = false;
    BatchKey batch_;
    bool batchOpen_ = false;
    uint32_t batchTextures_[8] = {};  // GL names, by texture unit
    int batchTextureCount_ = 0;
    uint8_t drawFlags_[4] = {0, 0, 0, 0};  // GlVertex::draw of the draw prepared last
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

    // Gives back the GL copies of file textures (atlas pages, pictures) that
    // nothing shows; the next draw of one reads its file again.
    void releaseUnshownTextures();
    // Gives back the GL copies of the halved textures (and their frames' copies).
    void releaseHalvedTextures();

    // What the draw that uploads a texture shows of it: screen pixels per
    // texture pixel, and whether it is a frame of a page of two pixels per
    // design unit or a whole picture. Only a draw of a sprite says.
    struct DrawDensity {
        bool known = false;
        float screenPerTexel = 1;
        bool denseFrame = false;
    };
    DrawDensity density_;
    // Sends the pixels of `texture` (from memory or read from its file) to
    // the bound GL texture; `size` is its size in GL, `format` GL_RGBA or
    // GL_LUMINANCE_ALPHA, `reuse` when that storage is already there.
    bool sendPixels(Texture2D* texture, int width, int height, bool half, uint32_t format,
                    bool reuse);
    // Texture coordinates of `texture` made for its GL copy, when that holds
    // only its top rows (a glyph page).
    void fitToCopy(const Texture2D* texture, Vertex2D* v, size_t count) const;
    // The GL copy of a frame of a halved texture at full size, made on first use.
    uint32_t framePatch(Texture2D* texture, const Rect& frame, Rect& patchRect);
    void releasePatches(const Texture2D* texture);

    // A texture this renderer holds a GL copy of. Not held: a texture that
    // goes tells the renderer through the releaser, which forgets it.
    struct Upload {
        Texture2D* texture = nullptr;
        uint64_t bytes = 0;
        int width = 0, height = 0;  // in GL
        uint32_t format = 0;
        bool half = false;
    };
    // A full-size copy of one frame of a halved texture: `rect` in its pixels.
    struct Patch {
        const Texture2D* texture = nullptr;
        Rect rect;
        uint32_t name = 0;
        uint64_t bytes = 0;
    };
    std::vector<Patch> patches_;
    Vec2 screenPerUnit_{0, 0};             // drawable pixels per design unit, last frame
    std::vector<uint8_t> band_, bandOut_;  // rows in flight while a picture uploads

    GlFrameStats stats_, lastStats_;
    GlTextureBytes textureBytes_;
    std::unordered_map<uint32_t, Upload> uploads_;  // by GL name
    const Scene* lastScene_ = nullptr;              // running when the last frame began
};

}  // namespace engine
