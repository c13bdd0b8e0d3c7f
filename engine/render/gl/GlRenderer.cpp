#include "engine/render/gl/GlRenderer.h"

#include "engine/base/Log.h"
#include "engine/render/PictureReader.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlContext.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Font.h"
#include "engine/sprites/Label.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

struct ProgramBinary {
    GLenum format = 0;
    std::vector<char> bytes;
};

namespace {

// Vertex colours arrive straight and are premultiplied here, so that texels
// (premultiplied when decoded) and colours blend with (1, 1 - src alpha).
constexpr const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_draw;
uniform vec4 u_transform;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_slot;
varying float v_white;
void main() {
    gl_Position = vec4(a_pos * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_uv = a_uv;
    // Colours leave premultiplied and blend as (1, 1 - source alpha): an
    // additive draw is the same with its alpha 0, so both share a batch.
    v_color = vec4(a_color.rgb * a_color.a, a_color.a * (1.0 - a_draw.y));
    v_slot = a_draw.x;
    v_white = a_draw.z;
}
)";

// The fragment programs: plain ones for batches of 1, 2, 4 and 8 textures
// (a software rasteriser samples every texture the shader names, so a batch
// uses the smallest that holds its textures), and one for stencils with an
// alpha threshold. GL ES 2 indexes sampler arrays by constants only: the
// texel of unit v_slot comes from a chain of tests. v_white is 1 for an
// alpha-only texture (a glyph page: white of its alpha, GL_ALPHA samples as
// black), 0 for any other.
constexpr int kVariantTextures[] = {1, 2, 4, 8};
constexpr int kPlainPrograms = 4;
constexpr int kThresholdIndex = 4;

std::string fragmentSource(int textures, bool threshold) {
    std::string text =
        "precision mediump float;\n"
        "uniform sampler2D u_textures[" +
        std::to_string(textures) + "];\n" + (threshold ? "uniform float u_threshold;\n" : "") +
        "varying vec2 v_uv;\n"
        "varying vec4 v_color;\n"
        "varying float v_slot;\n"
        "varying float v_white;\n"
        "void main() {\n"
        "    vec4 texel;\n";
    for (int i = 0; i < textures; ++i) {
        const std::string sample =
            "texel = texture2D(u_textures[" + std::to_string(i) + "], v_uv);\n";
        if (i + 1 == textures)
            text += (i == 0 ? "    " : "    else ") + sample;
        else
            text += std::string(i == 0 ? "    if" : "    else if") + " (v_slot < " +
                    std::to_string(i) + ".5) " + sample;
    }
    text += "    vec4 color = vec4(texel.rgb + texel.a * v_white, texel.a) * v_color;\n";
    if (threshold) text += "    if (color.a <= u_threshold) discard;\n";
    text += "    gl_FragColor = color;\n}\n";
    return text;
}

const std::string* fragmentSources() {
    static const std::string sources[5] = {fragmentSource(1, false), fragmentSource(2, false),
                                           fragmentSource(4, false), fragmentSource(8, false),
                                           fragmentSource(8, true)};
    return sources;
}

// The plain program for a batch of `textures` textures.
int plainProgramFor(int textures) {
    int which = 0;
    while (which + 1 < kPlainPrograms && kVariantTextures[which] < textures) ++which;
    return which;
}

enum Attribute : GLuint { kPos = 0, kUv = 1, kColor = 2, kDraw = 3 };
// The texture units one batch draws from, as many as the shaders sample.
constexpr int kBatchTextures = 8;
const GLint kUnits[kBatchTextures] = {0, 1, 2, 3, 4, 5, 6, 7};
// The most textures one batch takes on a graphics chip (GlRendererOptions).
constexpr int kChipBatchTextures = 4;

// Mesa's llvmpipe and softpipe, and SwiftShader in a browser without a GPU.
bool softwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// Indices are 16-bit: a batch holds at most this many vertices.
constexpr size_t kMaxBatchVertices = 65532;
constexpr size_t kMaxBatchQuads = kMaxBatchVertices / 4;
// The fixed quad indices cover this many quads at first and grow (doubling)
// with the longest run drawn: GL keeps its own copy of them.
constexpr size_t kFirstQuadIndices = 1024;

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

// Every pixel grey (red, green and blue alike): the picture samples the same
// from luminance and alpha, in half the memory (the glyph pages: white,
// premultiplied).
bool isGrey(const PixelSpan& rgba) {
    const uint8_t* p = rgba.data();
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (p[i] != p[i + 1] || p[i] != p[i + 2]) return false;
    return true;
}

// A picture at most this large (in pixels) is decoded whole to see whether
// it is grey; a larger one is read in bands and sent as RGBA.
constexpr uint64_t kDecodeWholeUpTo = 256 * 256;
// A picture is kept at half size only from this many pixels on (1 MB as RGBA).
constexpr uint64_t kHalveFrom = 512 * 512;
// Screen pixels per picture pixel at which a halved copy draws the same as
// the full one (each way; a little over one half for rounding), and above
// which a frame of a halved page draws from its own full-size copy.
constexpr float kHalveAtMost = 0.5f + 1e-3f;
constexpr float kFullAbove = 0.6f;
// Texture2D's backend flags: a GL copy at half size; one of alpha only
// (GL_ALPHA, drawn as white of its alpha).
constexpr uint32_t kHalvedFlag = 1;
constexpr uint32_t kAlphaOnlyFlag = 2;
// ... and one of only the top rows of a glyph page, those in use.
constexpr uint32_t kTopRowsFlag = 4;
// A glyph page's copy is as high as its rows in use and a clear one below,
// rounded up to this many.
constexpr int kTopRowsStep = 64;
// Bytes of rows decoded and converted at a time while a picture uploads.
constexpr size_t kBandBytes = 256 * 1024;

// A frame's pixels in its page: [x0, x1) × [y0, y1).
struct PixelBox {
    int x0, y0, x1, y1;
};

// Screen pixels per texture pixel along the quad's two edges from its first
// corner, the larger (0 for a quad of no size).
float screenPerTexel(const Vertex2D* v, Size texture, Vec2 screenPerUnit) {
    auto along = [&](const Vertex2D& a, const Vertex2D& b) {
        const float texels =
            std::hypot((b.uv.x - a.uv.x) * texture.width, (b.uv.y - a.uv.y) * texture.height);
        const float pixels = std::hypot((b.pos.x - a.pos.x) * screenPerUnit.x,
                                        (b.pos.y - a.pos.y) * screenPerUnit.y);
        return texels > 0 ? pixels / texels : 0.f;
    };
    return std::max(along(v[0], v[1]), along(v[0], v[2]));
}

void setSampling() {
    // Atlas pages need not be powers of two: ES 2.0 then allows only
    // clamping and no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    glBindAttribLocation(program, kDraw, "a_draw");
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

// ---- the program cache: GL_OES_get_program_binary ----
// The file: a line naming what it is for (the GL renderer and version, and a
// hash of the shaders' source), then per program its binary format, its
// length and its bytes.

constexpr const char* kProgramCacheMagic = "sweetfall-gl-programs 1";

struct ProgramBinaryCalls {
    PFNGLGETPROGRAMBINARYOESPROC get = nullptr;
    PFNGLPROGRAMBINARYOESPROC load = nullptr;
    bool ok() const { return get && load; }
};

ProgramBinaryCalls programBinaryCalls() {
    ProgramBinaryCalls calls;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions || !std::strstr(extensions, "GL_OES_get_program_binary")) return calls;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    if (formats <= 0) return calls;
    calls.get = reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(
        glProcAddress("glGetProgramBinaryOES"));
    calls.load =
        reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(glProcAddress("glProgramBinaryOES"));
    return calls;
}

// What a cached binary must have been made by and from.
std::string programCacheKey(const char* const* fragments, int count) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the sources
    auto add = [&hash](const char* text) {
        for (; *text; ++text) hash = (hash ^ static_cast<uint8_t>(*text)) * 1099511628211ull;
        hash = (hash ^ 0xFF) * 1099511628211ull;
    };
    add(kVertexShader);
    for (int i = 0; i < count; ++i) add(fragments[i]);
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return text(GL_VENDOR) + "|" + text(GL_RENDERER) + "|" + text(GL_VERSION) + "|" + hex;
}

bool readProgramCache(const std::string& path, const std::string& key, int count,
                      std::vector<ProgramBinary>& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic, fileKey;
    if (!in || !std::getline(in, magic) || magic != kProgramCacheMagic ||
        !std::getline(in, fileKey) || fileKey != key)
        return false;
    out.assign(count, {});
    for (ProgramBinary& p : out) {
        uint32_t format = 0, length = 0;
        in.read(reinterpret_cast<char*>(&format), sizeof format);
        in.read(reinterpret_cast<char*>(&length), sizeof length);
        if (!in || length == 0 || length > (16u << 20)) return false;
        p.format = format;
        p.bytes.resize(length);
        in.read(p.bytes.data(), length);
        if (!in) return false;
    }
    return true;
}

// Written beside and then moved over the old one, so a reader never sees half a file.
void writeProgramCache(const std::string& path, const std::string& key,
                       const std::vector<ProgramBinary>& programs) {
    std::error_code ec;
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << kProgramCacheMagic << '\n' << key << '\n';
        for (const ProgramBinary& p : programs) {
            const uint32_t format = p.format, length = static_cast<uint32_t>(p.bytes.size());
            out.write(reinterpret_cast<const char*>(&format), sizeof format);
            out.write(reinterpret_cast<const char*>(&length), sizeof length);
            out.write(p.bytes.data(), length);
        }
        if (!out) {
            std::filesystem::remove(temporary, ec);
            Log::warning("GlRenderer: cannot write the program cache '" + path + "'");
            return;
        }
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        Log::warning("GlRenderer: cannot write the program cache '" + path + "'");
    }
}

GLuint loadProgram(const ProgramBinaryCalls& calls, const ProgramBinary& binary) {
    GLuint program = glCreateProgram();
    glBindAttribLocation(program, kPos, "a_pos");
    glBindAttribLocation(program, kUv, "a_uv");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kDraw, "a_draw");
    calls.load(program, binary.format, binary.bytes.data(),
               static_cast<GLint>(binary.bytes.size()));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    glDeleteProgram(program);
    return 0;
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
    context_ = currentGlContext();
    maxBatchTextures_ = options_.maxBatchTextures > 0
                            ? std::min(options_.maxBatchTextures, kBatchTextures)
                            : (softwareRasteriser() ? 1 : kChipBatchTextures);
    ready_ = buildPrograms();
    if (!ready_) {
        Log::error("GlRenderer: " + error_);
        return;
    }
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glGenBuffers(1, &quadIndexBuffer_);
    ensureQuadIndices(kFirstQuadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Any handle from an earlier renderer belonged to another context.
    Texture2D::startNewBackendEpoch();
    Texture2D::setBackendReleaser([this](uint32_t handle) {
        GLuint name = handle;
        glDeleteTextures(1, &name);
        auto it = uploads_.find(handle);
        if (it == uploads_.end()) return;
        releasePatches(it->second.texture);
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
    const bool ours = currentGlContext() == context_;
    if (!ours) Texture2D::setBackendReleaser(nullptr);
    white_.reset();
    Texture2D::setBackendReleaser(nullptr);
    Texture2D::startNewBackendEpoch();
    if (ours)
        for (const Patch& p : patches_) glDeleteTextures(1, &p.name);
    patches_.clear();
    if (!ours) {
        Log::warning("GlRenderer: destroyed while another GL context is current");
        return;
    }
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &quadIndexBuffer_);
    for (GLuint p : programs_)
        if (p) glDeleteProgram(p);
}

void GlRenderer::ensureQuadIndices(size_t quads) {
    if (quads <= quadIndexQuads_) return;
    size_t capacity = std::max(quadIndexQuads_, kFirstQuadIndices);
    while (capacity < quads) capacity *= 2;
    capacity = std::min(capacity, kMaxBatchQuads);
    std::vector<uint16_t> quadIndices;
    quadIndices.reserve(capacity * 6);
    for (size_t q = 0; q < capacity; ++q) appendQuadIndices(q * 4, quadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(quadIndices.size() * sizeof(uint16_t)), quadIndices.data(),
                 GL_STATIC_DRAW);
    quadIndexQuads_ = capacity;
}

bool GlRenderer::buildPrograms() {
    const std::string* sources = fragmentSources();
    const char* fragments[kPrograms];
    for (int i = 0; i < kPrograms; ++i) fragments[i] = sources[i].c_str();
    const ProgramBinaryCalls calls =
        options_.programCache.empty() ? ProgramBinaryCalls{} : programBinaryCalls();
    const std::string key = calls.ok() ? programCacheKey(fragments, kPrograms) : std::string();
    // Loaded from the cache, the shaders are never compiled in this process:
    // Mesa's GLSL compiler builds its library of built-in functions on the
    // first compile and keeps it (≈ 6.5 MB). The threshold program (clips
    // with an alpha threshold; the game has none) is loaded when first used.
    std::vector<ProgramBinary> cached;
    if (calls.ok() && readProgramCache(options_.programCache, key, kPrograms, cached)) {
        bool loaded = true;
        for (int i = 0; i < kPlainPrograms && loaded; ++i)
            loaded = (programs_[i] = loadProgram(calls, cached[i])) != 0;
        if (loaded)
            thresholdBinary_ = std::make_unique<ProgramBinary>(std::move(cached[kThresholdIndex]));
        else
            for (uint32_t& program : programs_)
                if (program) {
                    glDeleteProgram(program);
                    program = 0;
                }
    }
    programsFromCache_ = programs_[0] != 0;
    if (!programsFromCache_) {
        // Compiling anyway: all now, and all into the cache.
        for (int i = 0; i < kPrograms; ++i) {
            programs_[i] = link(fragments[i], error_);
            if (!programs_[i]) return false;
        }
        if (calls.ok()) {
            std::vector<ProgramBinary> made(kPrograms);
            bool ok = true;
            for (int i = 0; i < kPrograms && ok; ++i) {
                GLint length = 0;
                glGetProgramiv(programs_[i], GL_PROGRAM_BINARY_LENGTH_OES, &length);
                ok = length > 0;
                if (!ok) break;
                made[i].bytes.resize(static_cast<size_t>(length));
                GLsizei written = 0;
                calls.get(programs_[i], length, &written, &made[i].format, made[i].bytes.data());
                ok = written == length;
            }
            if (ok) writeProgramCache(options_.programCache, key, made);
        }
    }
    for (int i = 0; i < kPrograms; ++i) findUniforms(i);
    return true;
}

void GlRenderer::findUniforms(int which) {
    if (!programs_[which]) return;
    uniformTransform_[which] = glGetUniformLocation(programs_[which], "u_transform");
    uniformSampler_[which] = glGetUniformLocation(programs_[which], "u_textures");
    if (which == kThresholdIndex)
        uniformThreshold_ = glGetUniformLocation(programs_[which], "u_threshold");
}

bool GlRenderer::thresholdProgram() {
    const int t = kThresholdIndex;
    if (programs_[t]) return true;
    if (thresholdBinary_) {
        programs_[t] = loadProgram(programBinaryCalls(), *thresholdBinary_);
        thresholdBinary_.reset();
    }
    if (!programs_[t]) {
        std::string error;
        programs_[t] = link(fragmentSources()[t].c_str(), error);
        if (!programs_[t]) {
            Log::error("GlRenderer: " + error);
            return false;
        }
    }
    findUniforms(t);
    glUseProgram(programs_[t]);
    glUniform4fv(uniformTransform_[t], 1, transform_);
    glUniform1iv(uniformSampler_[t], kBatchTextures, kUnits);
    boundProgram_ = programs_[t];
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
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const uint64_t pixelCount = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (texture->isFromFile() && pixelCount <= kDecodeWholeUpTo && !texture->ensurePixels())
        return 0;
    const PixelSpan pixels = texture->getPixels();
    // A white-alpha texture (a glyph page) goes as alpha alone, a byte a
    // pixel, and draws white of it; another grey one (white, a dot) in two.
    const bool whiteAlpha = texture->getPixelFormat() == PixelFormat::WhiteAlpha;
    const GLenum format = whiteAlpha                          ? GL_ALPHA
                          : !pixels.empty() && isGrey(pixels) ? GL_LUMINANCE_ALPHA
                                                              : GL_RGBA;
    const bool half = texture->isFromFile() && density_.known && density_.denseFrame &&
                      density_.screenPerTexel <= kHalveAtMost && pixelCount >= kHalveFrom &&
                      w % 2 == 0 && h % 2 == 0;
    int gw = half ? w / 2 : w, gh = half ? h / 2 : h;
    // A glyph page fills from the top, a row of glyphs at a time: GL holds
    // the rows in use (and a clear one below them, so the lowest glyphs
    // filter against nothing as in the whole page).
    if (whiteAlpha) {
        int used = h;
        while (used > 0 && std::all_of(pixels.data() + static_cast<size_t>(used - 1) * w,
                                       pixels.data() + static_cast<size_t>(used) * w,
                                       [](uint8_t a) { return a == 0; }))
            --used;
        gh = std::min(h, (used + 1 + kTopRowsStep - 1) / kTopRowsStep * kTopRowsStep);
    }
    auto held = handle != 0 ? uploads_.find(handle) : uploads_.end();
    const bool reuse = held != uploads_.end() && held->second.width == gw &&
                       held->second.height == gh && held->second.format == format;
    if (handle == 0) {
        glGenTextures(1, &handle);
        glBindTexture(GL_TEXTURE_2D, handle);
        setSampling();
    } else {
        glBindTexture(GL_TEXTURE_2D, handle);
    }
    if (!sendPixels(texture, gw, gh, half, format, reuse)) {
        // A file broken past its header: nothing of it is drawn.
        glDeleteTextures(1, &handle);
        if (held != uploads_.end()) {
            textureBytes_.resident -= held->second.bytes;
            uploads_.erase(held);
        }
        texture->setBackendHandle(0, 0);
        return 0;
    }
    const uint64_t bytes = static_cast<uint64_t>(gw) * gh *
                           (format == GL_RGBA              ? 4
                            : format == GL_LUMINANCE_ALPHA ? 2
                                                           : 1);
    texture->setBackendHandle(handle, texture->getVersion(),
                              (half ? kHalvedFlag : 0) | (whiteAlpha ? kAlphaOnlyFlag : 0) |
                                  (!half && gh < h ? kTopRowsFlag : 0));
    Upload& upload = uploads_[handle];
    textureBytes_.uploaded += bytes;
    textureBytes_.resident += bytes - upload.bytes;
    upload = {texture, bytes, gw, gh, format, half};
    textureBytes_.residentPeak = std::max(textureBytes_.residentPeak, textureBytes_.resident);
    // File pictures can be read again; generated ones (glyph pages) keep
    // their pixels because they grow.
    texture->releasePixels();
    ++stats_.textureUploads;
    return handle;
}

void GlRenderer::fitToCopy(const Texture2D* texture, Vertex2D* v, size_t count) const {
    if (!(texture->getBackendFlags() & kTopRowsFlag)) return;
    auto it = uploads_.find(texture->getBackendHandle());
    if (it == uploads_.end() || it->second.height <= 0) return;
    const float scale = static_cast<float>(texture->getPixelsHigh()) / it->second.height;
    for (size_t i = 0; i < count; ++i) v[i].uv.y *= scale;
}

bool GlRenderer::isHalved(const Texture2D* texture) const {
    return texture && texture->getBackendHandle() != 0 &&
           (texture->getBackendFlags() & kHalvedFlag);
}

bool GlRenderer::sendPixels(Texture2D* texture, int width, int height, bool half, uint32_t format,
                            bool reuse) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    // A white-alpha texture (generated, never halved) has a byte a pixel,
    // sent as it is.
    const bool whiteAlpha = texture->getPixelFormat() == PixelFormat::WhiteAlpha;
    const size_t stride = static_cast<size_t>(w) * (whiteAlpha ? 1 : 4);
    const PixelSpan pixels = texture->getPixels();
    const bool inMemory = !pixels.empty();
    PictureReader reader;
    if (!inMemory && !texture->openPicture(reader)) return false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!reuse)
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // A halved page keeps its frames apart: a 2 × 2 block that reaches over
    // a frame's edge into the gap around it is the average of the frame's
    // own pixels there (clamped to its edge), as the page's full-size
    // sampling sees the frame's edge repeated in the gap. Without it a tile
    // that meets the next one (a board cell) would show a seam.
    std::vector<PixelBox> frames;
    if (half)
        for (const Rect& r : SpriteFrameCache::shared().frameRectsOf(texture->getKey())) {
            const PixelBox box{std::max(0, static_cast<int>(std::floor(r.minX()))),
                               std::max(0, static_cast<int>(std::floor(r.minY()))),
                               std::min(w, static_cast<int>(std::ceil(r.maxX()))),
                               std::min(h, static_cast<int>(std::ceil(r.maxY())))};
            if (box.x1 > box.x0 && box.y1 > box.y0) frames.push_back(box);
        }
    const bool luminanceAlpha = format == GL_LUMINANCE_ALPHA;
    const int outBpp = luminanceAlpha ? 2 : 4;
    const int step = half ? 2 : 1;
    const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / (stride * step)));
    // The decoded rows held: [base, base + held), in band_.
    int base = 0, held = 0;
    std::string error;
    auto hold = [&](int lo, int hi) {
        if (inMemory) return true;
        const int drop = std::min(std::max(0, lo - base), held);
        if (drop > 0) {
            std::copy(band_.begin() + static_cast<ptrdiff_t>(drop * stride),
                      band_.begin() + static_cast<ptrdiff_t>(held * stride), band_.begin());
            base += drop;
            held -= drop;
        }
        if (hi <= base + held) return true;
        band_.resize(static_cast<size_t>(hi - base) * stride);
        if (!reader.readRows(band_.data() + held * stride, hi - base - held, error)) {
            texture->markBroken(error);
            return false;
        }
        held = hi - base;
        return true;
    };
    auto row = [&](int y) {
        return inMemory ? pixels.data() + static_cast<size_t>(y) * stride
                        : band_.data() + static_cast<size_t>(y - base) * stride;
    };
    auto put = [&](uint8_t* out, const unsigned px[4]) {
        if (luminanceAlpha) {
            out[0] = static_cast<uint8_t>(px[0]);
            out[1] = static_cast<uint8_t>(px[3]);
        } else {
            for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(px[c]);
        }
    };
    for (int y = 0; y < height; y += bandRows) {
        const int rows = std::min(bandRows, height - y);
        // A halved band looks up to two rows past itself each way, for the
        // frames' edges.
        const int lo = half ? std::max(0, 2 * y - 2) : y;
        const int hi = half ? std::min(h, 2 * (y + rows) + 2) : y + rows;
        if (!hold(lo, hi)) return false;
        const uint8_t* out = row(y);
        if (half || luminanceAlpha) {
            bandOut_.resize(static_cast<size_t>(rows) * width * outBpp);
            for (int oy = 0; oy < rows; ++oy) {
                uint8_t* o = &bandOut_[static_cast<size_t>(oy) * width * outBpp];
                if (!half) {
                    const uint8_t* in = row(y + oy);
                    for (int x = 0; x < width; ++x, in += 4, o += outBpp) {
                        const unsigned px[4] = {in[0], in[1], in[2], in[3]};
                        put(o, px);
                    }
                    continue;
                }
                const uint8_t* a = row(2 * (y + oy));
                const uint8_t* b = row(2 * (y + oy) + 1);
                for (int x = 0; x < width; ++x, a += 8, b += 8, o += outBpp) {
                    unsigned px[4];
                    for (int c = 0; c < 4; ++c) px[c] = (a[c] + a[c + 4] + b[c] + b[c + 4] + 2) / 4;
                    put(o, px);
                }
            }
            // Blocks over a frame's edge, again from its own pixels.
            for (const PixelBox& f : frames) {
                const int byLo = std::max(y, (f.y0 - 2) / 2),
                          byHi = std::min(y + rows - 1, (f.y1 + 1) / 2);
                const int bxLo = std::max(0, (f.x0 - 2) / 2),
                          bxHi = std::min(width - 1, (f.x1 + 1) / 2);
                auto insideX = [&](int bx) { return 2 * bx >= f.x0 && 2 * bx + 1 < f.x1; };
                auto block = [&](int bx, int by) {
                    unsigned px[4] = {2, 2, 2, 2};
                    for (int dy = 0; dy < 2; ++dy) {
                        const uint8_t* r = row(std::clamp(2 * by + dy, f.y0, f.y1 - 1));
                        for (int dx = 0; dx < 2; ++dx) {
                            const uint8_t* p = r + std::clamp(2 * bx + dx, f.x0, f.x1 - 1) * 4;
                            for (int c = 0; c < 4; ++c) px[c] += p[c];
                        }
                    }
                    for (unsigned& c : px) c /= 4;
                    put(&bandOut_[(static_cast<size_t>(by - y) * width + bx) * outBpp], px);
                };
                for (int by = byLo; by <= byHi; ++by) {
                    if (!(2 * by >= f.y0 && 2 * by + 1 < f.y1)) {
                        for (int bx = bxLo; bx <= bxHi; ++bx) block(bx, by);
                        continue;
                    }
                    for (int bx = bxLo; bx <= bxHi && !insideX(bx); ++bx) block(bx, by);
                    for (int bx = bxHi; bx >= bxLo && !insideX(bx); --bx) block(bx, by);
                }
            }
            out = bandOut_.data();
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, GL_UNSIGNED_BYTE, out);
    }
    // Rows in flight are a few hundred kilobytes: not kept between uploads.
    std::vector<uint8_t>().swap(band_);
    std::vector<uint8_t>().swap(bandOut_);
    return true;
}

uint32_t GlRenderer::framePatch(Texture2D* texture, const Rect& frame, Rect& patchRect) {
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    // The frame and a pixel around it, so that its edges filter as in the page.
    const int x0 = std::max(0, static_cast<int>(std::floor(frame.minX())) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(frame.minY())) - 1);
    const int x1 = std::min(w, static_cast<int>(std::ceil(frame.maxX())) + 1);
    const int y1 = std::min(h, static_cast<int>(std::ceil(frame.maxY())) + 1);
    if (x1 <= x0 || y1 <= y0) return 0;
    patchRect = Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                     static_cast<float>(y1 - y0));
    for (const Patch& p : patches_)
        if (p.texture == texture && p.rect == patchRect) return p.name;
    const int pw = x1 - x0, ph = y1 - y0;
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> cut(static_cast<size_t>(pw) * ph * 4);
    const PixelSpan pixels = texture->getPixels();
    if (!pixels.empty()) {
        for (int y = 0; y < ph; ++y)
            std::copy_n(pixels.data() + (y0 + y) * stride + x0 * 4, pw * 4, &cut[y * pw * 4]);
    } else {
        PictureReader reader;
        if (!texture->openPicture(reader)) return 0;
        std::string error;
        std::vector<uint8_t> row(stride);
        bool ok = reader.skipRows(y0, error);
        for (int y = 0; ok && y < ph; ++y) {
            ok = reader.readRows(row.data(), 1, error);
            std::copy_n(row.data() + x0 * 4, pw * 4, &cut[y * pw * 4]);
        }
        if (!ok) {
            texture->markBroken(error);
            return 0;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    setSampling();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pw, ph, 0, GL_RGBA, GL_UNSIGNED_BYTE, cut.data());
    const uint64_t bytes = cut.size();
    patches_.push_back({texture, patchRect, name, bytes});
    textureBytes_.uploaded += bytes;
    textureBytes_.resident += bytes;
    textureBytes_.residentPeak = std::max(textureBytes_.residentPeak, textureBytes_.resident);
    ++stats_.textureUploads;
    return name;
}

void GlRenderer::releasePatches(const Texture2D* texture) {
    for (auto it = patches_.begin(); it != patches_.end();) {
        if (texture && it->texture != texture) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->name);
        textureBytes_.resident -= it->bytes;
        it = patches_.erase(it);
    }
}

void GlRenderer::releaseHalvedTextures() {
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        if (!it->second.half) {
            ++it;
            continue;
        }
        GLuint name = it->first;
        glDeleteTextures(1, &name);
        textureBytes_.resident -= it->second.bytes;
        releasePatches(it->second.texture);
        it->second.texture->setBackendHandle(0, 0);
        it = uploads_.erase(it);
    }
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
        const uint64_t held = textureBytes_.resident;
        // Frames drawn larger than their halved page (a star popping up)
        // are cut again if the next scene needs them.
        releasePatches(nullptr);
        releaseUnshownTextures();
#if defined(__GLIBC__)
        // Mesa keeps its copies in the heap: what they held stays resident
        // in glibc's free lists, between blocks in use, unless handed back.
        if (held - textureBytes_.resident >= (1u << 20)) malloc_trim(0);
#endif
    }
    const Vec2 screenPerUnit(designSize.width > 0 ? w / designSize.width : 1,
                             designSize.height > 0 ? h / designSize.height : 1);
    if (screenPerUnit_.x > 0 && (std::abs(screenPerUnit.x - screenPerUnit_.x) > 1e-4f ||
                                 std::abs(screenPerUnit.y - screenPerUnit_.y) > 1e-4f))
        releaseHalvedTextures();
    screenPerUnit_ = screenPerUnit;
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
    std::copy_n(transform, 4, transform_);
    for (int i = kPrograms - 1; i >= 0; --i) {
        if (!programs_[i]) continue;
        glUseProgram(programs_[i]);
        glUniform4fv(uniformTransform_[i], 1, transform);
        glUniform1iv(uniformSampler_[i],
                     i == kThresholdIndex ? kBatchTextures : kVariantTextures[i], kUnits);
    }
    boundProgram_ = programs_[0];
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kDraw);
    clips_.clear();
    activeClipDepth_ = 0;
    writingStencil_ = false;
    batchOpen_ = false;
    batchTexture_ = nullptr;
    batchTextureCount_ = 0;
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
#if defined(__GLIBC__)
    // A frame that uploaded leaves freed memory behind (rows in flight, a
    // page's old copy, what reading its file took): glibc keeps it resident
    // in its free lists, between blocks in use, unless it is handed back.
    if (stats_.textureUploads > 0) malloc_trim(0);
#endif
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
        releasePatches(texture);
        // The next draw of it decodes the file and uploads it again.
        texture->setBackendHandle(0, 0);
        it = uploads_.erase(it);
    }
}

uint32_t GlRenderer::handleForBatch(Texture2D* texture) {
    if (!texture) return 0;
    // Sending it again while quads of it wait in the open batch would
    // change what they show (a glyph page grown taller): they go first.
    const bool stale =
        texture->getBackendHandle() == 0 || texture->getUploadedVersion() != texture->getVersion();
    if (stale && batchOpen_ && texture->getBackendHandle() != 0)
        for (int i = 0; i < batchTextureCount_; ++i)
            if (batchTextures_[i] == texture->getBackendHandle()) {
                flush();
                break;
            }
    return textureHandle(texture);
}

bool GlRenderer::prepareBatch(Texture2D* texture, BlendMode blend, size_t vertexCount,
                              uint32_t patch) {
    if (!ready_ || !inFrame_) return false;
    // The common case, a run of one atlas: the texture is uploaded and
    // unchanged since the batch was keyed from it.
    const bool sameRun = patch == 0 && batchOpen_ && texture == batchTexture_ &&
                         texture->getVersion() == batchTextureVersion_ && blend == batchBlend_;
    if (!sameRun) {
        const uint32_t handle = patch != 0 ? patch : handleForBatch(texture);
        if (handle == 0) return false;
        BatchKey key;
        key.opaque = !writingStencil_ && blend == BlendMode::Opaque;
        if (writingStencil_ && !clips_.empty() && clips_.back().threshold < 1.f) {
            key.shader = Shader::Threshold;
            key.threshold = clips_.back().threshold;
        }
        if (batchOpen_ && !(key == batch_)) flush();
        // Draws of up to maxBatchTextures_ textures share a batch, each vertex naming
        // its texture unit; the order of the draws stays as it was.
        int slot = 0;
        while (slot < batchTextureCount_ && batchTextures_[slot] != handle) ++slot;
        if (slot == batchTextureCount_ && slot == maxBatchTextures_) {
            flush();
            slot = 0;
        }
        if (!batchOpen_) batchTextureCount_ = 0;
        if (slot >= batchTextureCount_) {
            slot = batchTextureCount_++;
            batchTextures_[slot] = handle;
        }
        batch_ = key;
        batchOpen_ = true;
        batchTexture_ = patch != 0 ? nullptr : texture;
        batchTextureVersion_ = texture->getVersion();
        batchBlend_ = blend;
        drawFlags_[0] = static_cast<uint8_t>(slot);
        drawFlags_[1] = !writingStencil_ && blend == BlendMode::Additive ? 1 : 0;
        drawFlags_[2] = patch == 0 && (texture->getBackendFlags() & kAlphaOnlyFlag) ? 1 : 0;
    }
    if (vertexCount_ + vertexCount > kMaxBatchVertices) {
        // The same textures go on in a fresh batch.
        const int kept = batchTextureCount_;
        flush();
        batchOpen_ = true;
        batchTextureCount_ = kept;
        batchTexture_ = patch != 0 ? nullptr : texture;
    }
    return true;
}

GlRenderer::GlVertex* GlRenderer::appendVertices(size_t count) {
    if (vertexCount_ + count > vertices_.size())
        vertices_.resize(
            std::min(kMaxBatchVertices, std::max(vertices_.size() * 2, vertexCount_ + count)));
    GlVertex* out = vertices_.data() + vertexCount_;
    vertexCount_ += count;
    return out;
}

void GlRenderer::putVertices(const Vertex2D* v, size_t count) {
    GlVertex* out = appendVertices(count);
    for (size_t i = 0; i < count; ++i) {
        out[i].pos = v[i].pos;
        out[i].uv = v[i].uv;
        out[i].color = v[i].color;
        std::copy_n(drawFlags_, 4, out[i].draw);
    }
}

void GlRenderer::submitQuads(Texture2D* texture, BlendMode blend, const Vertex2D* v, size_t quads) {
    // A long run (a big particle system) is split so each part fits a batch.
    for (size_t done = 0; done < quads;) {
        const size_t n = std::min(kMaxBatchQuads, quads - done);
        if (!prepareBatch(texture, blend, n * 4)) return;
        const size_t first = vertexCount_;
        putVertices(v + done * 4, n * 4);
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
        putVertices(v + done, n);
        for (size_t i = 0; i < n; ++i) indices_.push_back(static_cast<uint16_t>(first + i));
        done += n;
    }
}

void GlRenderer::flush() {
    const bool empty = batchHasTriangles_ ? indices_.empty() : vertexCount_ == 0;
    batchOpen_ = false;
    batchTexture_ = nullptr;
    const int textureCount = batchTextureCount_;
    batchTextureCount_ = 0;
    if (empty) {
        vertexCount_ = 0;
        indices_.clear();
        batchHasTriangles_ = false;
        return;
    }
    const int which = batch_.shader == Shader::Threshold && thresholdProgram()
                          ? kThresholdIndex
                          : plainProgramFor(textureCount);
    if (boundProgram_ != programs_[which]) {
        glUseProgram(programs_[which]);
        boundProgram_ = programs_[which];
    }
    if (which == kThresholdIndex) glUniform1f(uniformThreshold_, batch_.threshold);
    applyBlend(batch_.opaque ? BlendMode::Opaque : BlendMode::Alpha);
    // Unit 0 last: uploads bind on it, and it stays the active one.
    for (int i = textureCount - 1; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, batchTextures_[i]);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(GlVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    GLsizei indexCount = 0;
    if (batchHasTriangles_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)), indices_.data(),
                     GL_STREAM_DRAW);
        indexCount = static_cast<GLsizei>(indices_.size());
    } else {
        ensureQuadIndices(vertexCount_ / 4);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer_);
        indexCount = static_cast<GLsizei>(vertexCount_ / 4 * 6);
    }
    const auto stride = static_cast<GLsizei>(sizeof(GlVertex));
    glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, pos)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, uv)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, color)));
    glVertexAttribPointer(kDraw, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GlVertex, draw)));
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
    uint32_t patch = 0;
    const bool uploaded =
        texture->getBackendHandle() != 0 && texture->getUploadedVersion() == texture->getVersion();
    if (!uploaded) {
        // This draw uploads it: how densely it shows the picture decides
        // whether a half-size copy draws the same.
        const Rect& r = frame->getRect();
        const Size px = texture->getPixelSize();
        density_.known = true;
        density_.screenPerTexel = screenPerTexel(v, px, screenPerUnit_);
        density_.denseFrame =
            frame->getScale() >= 2 || (r.origin.x == 0 && r.origin.y == 0 &&
                                       r.size.width == px.width && r.size.height == px.height);
        const bool ok = prepareBatch(texture, sprite.getBlendMode(), 4);
        density_ = DrawDensity{};
        if (!ok) return;
    }
    if (isHalved(texture) &&
        screenPerTexel(v, texture->getPixelSize(), screenPerUnit_) > kFullAbove) {
        Rect cut;
        patch = framePatch(texture, frame->getRect(), cut);
        if (patch != 0) {
            const Size px = texture->getPixelSize();
            for (Vertex2D& p : v) {
                p.uv.x = (p.uv.x * px.width - cut.minX()) / cut.size.width;
                p.uv.y = (p.uv.y * px.height - cut.minY()) / cut.size.height;
            }
        }
    }
    if (!prepareBatch(texture, sprite.getBlendMode(), 4, patch)) return;
    if (patch == 0) fitToCopy(texture, v, 4);
    const size_t first = vertexCount_;
    putVertices(v, 4);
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
        if (scratch_.empty() || !handleForBatch(texture)) continue;
        fitToCopy(texture, scratch_.data(), scratch_.size());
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
    if (scratch_.empty() || !handleForBatch(texture)) return;
    fitToCopy(texture, scratch_.data(), scratch_.size());
    submitTriangles(texture, sprite->getBlendMode(), scratch_.data(), scratch_.size());
}

void GlRenderer::drawParticles(const ParticleSystem& particles,
                               const AffineTransform& nodeToWorld) {
    Texture2D* texture = particles.getTexture();
    if (!texture || !texture->load()) return;
    scratch_.clear();
    particles.buildQuads(nodeToWorld, scratch_);
    if (scratch_.empty() || !handleForBatch(texture)) return;
    fitToCopy(texture, scratch_.data(), scratch_.size());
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
