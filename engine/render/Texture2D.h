#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Read access to a texture's pixels, wherever they are kept.
class PixelSpan {
public:
    PixelSpan() = default;
    PixelSpan(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t operator[](size_t i) const { return data_[i]; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

class PictureReader;

// How a texture's pixels in memory are laid out.
enum class PixelFormat {
    Rgba,        // 4 bytes a pixel, alpha premultiplied
    WhiteAlpha,  // 1 byte a pixel: white of that alpha (premultiplied: every
                 // channel is the byte), a glyph page's coverage
};

// A picture the renderer draws from. A texture from a file reads only its
// size at first (load()); a renderer then reads the file in bands of rows
// (openPicture()) straight into its own copy, so the whole picture is never
// held decoded: an atlas page is 16 MB. Its pixels in memory (RGBA, 8 bits
// each, alpha premultiplied, top row first) are decoded only when asked for
// (ensurePixels()). A generated one (a glyph page, the white texture) starts
// from pixels and may change later, which bumps its version so the renderer
// uploads again.
class Texture2D : public Ref {
public:
    // Does not touch the file yet.
    static Texture2D* createFromFile(const std::string& path);
    // `rgba` holds width × height straight-alpha pixels; premultiplied here.
    static Texture2D* createWithPixels(const std::string& key, int width, int height,
                                       std::vector<uint8_t> rgba);
    // `alpha` holds width × height bytes: white of that alpha, a quarter of
    // the memory of the same picture as RGBA.
    static Texture2D* createWhiteWithAlpha(const std::string& key, int width, int height,
                                           std::vector<uint8_t> alpha);

    const std::string& getKey() const { return key_; }
    bool isFromFile() const { return fromFile_; }

    // Reads the file's size from its header the first time. False, after one
    // log line naming the file, when it is missing or not a PNG/JPEG; later
    // calls stay false.
    bool load();
    bool isLoaded() const { return width_ > 0; }
    // Like load(), and decodes the whole picture into memory (again, if the
    // pixels were released). A file that cannot be decoded fails as load() does.
    bool ensurePixels();
    // Opens `reader` on the file, to decode it a band of rows at a time.
    // False (after one log line; the texture has failed then) when the file
    // is missing, broken, or no longer of the size load() read.
    bool openPicture(PictureReader& reader);
    // Marks a file texture whose data turned out broken while being read.
    void markBroken(const std::string& why);
    bool hasFailed() const { return failed_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getPixelSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // In getPixelFormat()'s layout; for a file texture (RGBA) empty until
    // ensurePixels() and after releasePixels().
    PixelSpan getPixels() const;
    PixelFormat getPixelFormat() const { return format_; }
    // A generated texture's pixels, to change (not for a file texture's).
    std::vector<uint8_t>& editPixels() { return pixels_; }
    // Call after changing pixels through editPixels().
    void markChanged() { ++version_; }
    uint32_t getVersion() const { return version_; }
    // Frees the decoded pixels of a file texture; ensurePixels() reads the
    // file again.
    void releasePixels();

    // ---- the renderer's side ----
    // A handle is valid only in the backend epoch it was stored in, so a
    // renderer that goes away (and its GL context with it) invalidates every
    // handle at once by starting a new epoch.
    uint32_t getBackendHandle() const;
    uint32_t getUploadedVersion() const { return uploadedVersion_; }
    // What the renderer noted of its copy (as the handle, for this epoch).
    uint32_t getBackendFlags() const { return backendFlags_; }
    void setBackendHandle(uint32_t handle, uint32_t uploadedVersion, uint32_t flags = 0);
    // Called with the handle of a texture destroyed in the current epoch.
    static void setBackendReleaser(std::function<void(uint32_t)> releaser);
    static void startNewBackendEpoch();

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    void fail(const std::string& why);

    std::string key_;
    bool fromFile_ = false;
    bool failed_ = false;
    int width_ = 0, height_ = 0;
    // A generated texture's pixels, or a file texture's after ensurePixels().
    std::vector<uint8_t> pixels_;
    PixelFormat format_ = PixelFormat::Rgba;
    uint32_t version_ = 1;
    uint32_t handle_ = 0;
    uint32_t handleEpoch_ = 0;
    uint32_t uploadedVersion_ = 0;
    uint32_t backendFlags_ = 0;
};

// Premultiplies straight-alpha RGBA pixels in place.
void premultiplyAlpha(uint8_t* rgba, size_t size);
inline void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    premultiplyAlpha(rgba.data(), rgba.size());
}

}  // namespace engine
