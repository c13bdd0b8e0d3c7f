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

// A picture the renderer draws from. Holds the decoded pixels (RGBA, 8 bits
// each, alpha premultiplied, top row first) and, once a renderer has uploaded
// them, that renderer's handle. A texture from a file decodes on first use,
// into the decoder's own block (not copied: an atlas page is 16 MB); a
// generated one (a glyph page, the white texture) starts from pixels and
// may change later, which bumps its version so the renderer uploads again.
class Texture2D : public Ref {
public:
    // Does not touch the file yet.
    static Texture2D* createFromFile(const std::string& path);
    // `rgba` holds width × height straight-alpha pixels; premultiplied here.
    static Texture2D* createWithPixels(const std::string& key, int width, int height,
                                       std::vector<uint8_t> rgba);

    const std::string& getKey() const { return key_; }
    bool isFromFile() const { return fromFile_; }

    // Decodes the file the first time. False, after one log line naming the
    // file, when it is missing or not a PNG/JPEG; later calls stay false.
    bool load();
    bool isLoaded() const { return width_ > 0; }
    // Like load(), and decodes again if the pixels were released (a renderer
    // that has to upload them anew).
    bool ensurePixels();
    bool hasFailed() const { return failed_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getPixelSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Premultiplied RGBA; empty before load() and after releasePixels().
    PixelSpan getPixels() const;
    // A generated texture's pixels, to change (empty for a file texture).
    std::vector<uint8_t>& editPixels() { return pixels_; }
    // Call after changing pixels through editPixels().
    void markChanged() { ++version_; }
    uint32_t getVersion() const { return version_; }
    // Frees the pixels of a file texture once uploaded; ensurePixels() reads
    // the file again.
    void releasePixels();

    // ---- the renderer's side ----
    // A handle is valid only in the backend epoch it was stored in, so a
    // renderer that goes away (and its GL context with it) invalidates every
    // handle at once by starting a new epoch.
    uint32_t getBackendHandle() const;
    uint32_t getUploadedVersion() const { return uploadedVersion_; }
    void setBackendHandle(uint32_t handle, uint32_t uploadedVersion);
    // Called with the handle of a texture destroyed in the current epoch.
    static void setBackendReleaser(std::function<void(uint32_t)> releaser);
    static void startNewBackendEpoch();

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    std::string key_;
    bool fromFile_ = false;
    bool failed_ = false;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;  // a generated texture's
    struct DecoderFree {
        void operator()(uint8_t* block) const;
    };
    std::unique_ptr<uint8_t, DecoderFree> decoded_;  // a file texture's
    size_t decodedSize_ = 0;
    uint32_t version_ = 1;
    uint32_t handle_ = 0;
    uint32_t handleEpoch_ = 0;
    uint32_t uploadedVersion_ = 0;
};

// Premultiplies straight-alpha RGBA pixels in place.
void premultiplyAlpha(uint8_t* rgba, size_t size);
inline void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    premultiplyAlpha(rgba.data(), rgba.size());
}

}  // namespace engine
