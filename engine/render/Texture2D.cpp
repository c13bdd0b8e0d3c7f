#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

#include <stb_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <limits>
#include <utility>

namespace engine {
namespace {

uint32_t gEpoch = 1;
std::function<void(uint32_t)>& releaser() {
    static auto* fn = new std::function<void(uint32_t)>();
    return *fn;
}

// Large enough for any atlas page we make, small enough that a corrupt header
// cannot ask for gigabytes.
constexpr int kMaxSide = 8192;

// glibc keeps freed blocks of this size in its heap, where they stay
// resident; a decoded page (and the decoder's own buffers before it) is
// handed back to the system once the renderer has its copy. The next
// decode then faults its pages in anew: on the cold start ≈ 30 ms for
// ≈ 17 MB less at the peak, measured by startup_bench.
constexpr size_t kTrimAfterBytes = 1 << 20;

void returnFreedMemory(size_t bytes) {
#if defined(__GLIBC__)
    if (bytes >= kTrimAfterBytes) malloc_trim(0);
#else
    (void)bytes;
#endif
}

}  // namespace

void premultiplyAlpha(uint8_t* rgba, size_t size) {
    for (size_t i = 0; i + 3 < size; i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

Texture2D* Texture2D::createFromFile(const std::string& path) {
    auto* texture = new Texture2D();
    texture->key_ = path;
    texture->fromFile_ = true;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithPixels(const std::string& key, int width, int height,
                                       std::vector<uint8_t> rgba) {
    auto* texture = new Texture2D();
    texture->key_ = key;
    if (width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4) {
        texture->width_ = width;
        texture->height_ = height;
        texture->pixels_ = std::move(rgba);
        premultiplyAlpha(texture->pixels_);
    } else {
        Log::error("Texture2D: generated texture '" + key + "' has no pixels or the wrong count");
        texture->failed_ = true;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (handle_ != 0 && handleEpoch_ == gEpoch && releaser()) releaser()(handle_);
}

bool Texture2D::load() {
    if (failed_) return false;
    if (isLoaded()) return true;
    return ensurePixels();
}

void Texture2D::DecoderFree::operator()(uint8_t* block) const {
    stbi_image_free(block);
}

PixelSpan Texture2D::getPixels() const {
    if (decoded_) return {decoded_.get(), decodedSize_};
    return {pixels_.data(), pixels_.size()};
}

bool Texture2D::ensurePixels() {
    if (failed_) return false;
    if (decoded_ || !fromFile_) return isLoaded();
    std::vector<uint8_t> bytes;
    if (!Files::shared().readBytes(key_, bytes)) {
        Log::error("Texture2D: picture file '" + key_ + "' not found");
        failed_ = true;
        return false;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::error("Texture2D: picture file '" + key_ + "' is too large");
        failed_ = true;
        return false;
    }
    int w = 0, h = 0, channels = 0;
    const int len = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels) || w <= 0 || h <= 0 ||
        w > kMaxSide || h > kMaxSide) {
        Log::error("Texture2D: '" + key_ + "' is not a PNG or JPEG picture we can read");
        failed_ = true;
        return false;
    }
    stbi_uc* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
    if (!data) {
        Log::error("Texture2D: cannot decode '" + key_ + "': " + stbi_failure_reason());
        failed_ = true;
        return false;
    }
    decoded_.reset(data);
    decodedSize_ = static_cast<size_t>(w) * h * 4;
    premultiplyAlpha(data, decodedSize_);
    if (w != width_ || h != height_) ++version_;
    width_ = w;
    height_ = h;
    return true;
}

void Texture2D::releasePixels() {
    if (!decoded_) return;
    const size_t bytes = decodedSize_;
    decoded_.reset();
    decodedSize_ = 0;
    returnFreedMemory(bytes);
}

uint32_t Texture2D::getBackendHandle() const {
    return handleEpoch_ == gEpoch ? handle_ : 0;
}

void Texture2D::setBackendHandle(uint32_t handle, uint32_t uploadedVersion) {
    handle_ = handle;
    handleEpoch_ = gEpoch;
    uploadedVersion_ = uploadedVersion;
}

void Texture2D::setBackendReleaser(std::function<void(uint32_t)> fn) {
    releaser() = std::move(fn);
}

void Texture2D::startNewBackendEpoch() {
    ++gEpoch;
}

}  // namespace engine
